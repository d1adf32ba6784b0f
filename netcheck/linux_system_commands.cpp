/*
 * Builds the Linux shell commands and texts the network check shows to the user; the
 * adapter-taking builders pass the name through commandWord so any name pastes into a POSIX shell
 * as one word.
 */
#include <algorithm>
#include <string_view>

#include "link/datagrams.h"
#include "netcheck/system_commands.h"

namespace netvell::netcheck {

// As it is when it holds only characters no POSIX shell treats specially, else in single quotes.
std::string commandWord(const std::string& word) {
  // An empty word is not plain, so it comes back as '' and still stays one argument.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           std::string_view("._-+=,@%/:").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  // Inside single quotes nothing escapes, so each quote closes, adds \' and reopens: it's becomes
  // 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string linkUpCommand(const std::string& adapter) { return "sudo ip link set " + commandWord(adapter) + " up"; }

std::string addressExample(const std::string& adapter) {
  return "sudo ip address add 192.168.1.10/24 dev " + commandWord(adapter);
}

std::string exampleAdapter() { return "eth0"; }

std::string portLookCommand() { return "ss -ulpn 'sport = :" + std::to_string(kDevicePort) + "'"; }

std::string portHolderMeaning() {
  return "Answers meant for Netvell may go to it (Linux hands a datagram to the socket bound last), or Netvell's "
         "own sockets may fail to open.";
}

}  // namespace netvell::netcheck
