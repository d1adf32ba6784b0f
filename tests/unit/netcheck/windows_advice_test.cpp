// The network check's advice on Windows names the command prompt's tools, not Linux's.
#include <gtest/gtest.h>

#include <string>

#include "netcheck/network_text.h"

namespace netvell::netcheck {
namespace {

TEST(WindowsAdvice, CommandsPasteIntoTheCommandPromptAndNameNoLinuxTool) {
  struct Row {
    const char* name;
    Finding finding;
    const char* command;  // what Copy command takes; empty for an example to adapt
    const char* shown;    // a part of the action
  };
  // A command-line tool that can be run as shown gives its command with an empty shown part. An
  // example the user must adapt gives an empty command, and the example is then looked for in the
  // action text.
  const Row rows[] = {
      {"down", Finding{Severity::Problem, "Ethernet 2", AdapterDown{}},
       "netsh interface set interface name=\"Ethernet 2\" admin=enabled", ""},
      {"port unknown", Finding{Severity::Note, std::nullopt, PortUnknown{}},
       "netstat -a -n -o -p UDP | findstr \":30718\"", ""},
      {"no address", Finding{Severity::Problem, "Ethernet 2", NoIpv4Address{}}, "",
       "netsh interface ipv4 add address \"Ethernet 2\" 192.168.1.10 255.255.255.0"},
      {"no adapter with an address", Finding{Severity::Problem, std::nullopt, NoAdapterWithIpv4{}}, "",
       "netsh interface ipv4 add address \"Ethernet\" 192.168.1.10 255.255.255.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FindingWords words = findingWords(row.finding);
    EXPECT_EQ(findingCommand(row.finding), row.command);
    // The concatenation works for both kinds of row because one of the two parts is always empty.
    EXPECT_NE(words.action.find(std::string(row.command) + row.shown), std::string::npos) << words.action;
    // " ip " is spaced so that words such as "ipv4" in netsh commands do not match.
    for (const char* linuxWord : {"sudo", " ip ", "ss -", "Linux"}) {
      EXPECT_EQ((words.found + words.meaning + words.action).find(linuxWord), std::string::npos) << linuxWord;
    }
  }
  // A PortHeld with default details must also keep "Linux" out of its meaning.
  const FindingWords held = findingWords(Finding{Severity::Warning, std::nullopt, PortHeld{}});
  EXPECT_EQ(held.meaning.find("Linux"), std::string::npos) << held.meaning;
}

}  // namespace
}  // namespace netvell::netcheck
