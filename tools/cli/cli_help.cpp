#include "tools/cli/cli_help.h"

#include "assign/setup_records.h"

namespace netvell::cli {

namespace {

constexpr const char* kAdaptersUsage = "Usage: netvell-cli adapters [--json]\n";
constexpr const char* kDiscoverUsage =
    "Usage: netvell-cli discover [--adapter NAME] [--wait MS] [--json]\n";
constexpr const char* kAssignUsage =
    "Usage: netvell-cli assign --model TEXT --mac XX-XX-XX-XX-XX-XX --ip A --mask M --gateway G\n"
    "                          [--adapter NAME] [--yes] [--advanced] [--verbose]\n";

constexpr const char* kProgramHelp =
    "Gives Velmar devices on the local network segment their IP address, subnet mask and\n"
    "standard gateway over UDP port 30718, from a terminal or a script.\n"
    "\n"
    "Commands:\n"
    "  adapters    List the network adapters as the adapter choice offers them.\n"
    "  discover    Ask every device on an adapter's segment to answer, and list them.\n"
    "  assign      Write new network settings into one device (or, in Advanced Mode, into\n"
    "              every device on the segment).\n"
    "  help CMD    Show the help of a command (also: netvell-cli CMD --help).\n"
    "  --version   Show the version.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad arguments.\n";

constexpr const char* kAdaptersHelp =
    "Lists the adapters that the adapter choice offers, each with its friendly name (the NAME\n"
    "that --adapter takes), system name, description, IPv4 address, mask and gateway.\n"
    "Adapters that are down, ports of a bridge, bond or team, or without broadcast (tunnels)\n"
    "are not offered; the reason for each goes to stderr.\n"
    "\n"
    "  --json      Print the list as JSON.\n"
    "\n"
    "Exit status: 0 listed, 1 the interface tables could not be read, 2 bad arguments.\n";

constexpr const char* kDiscoverHelp =
    "Broadcasts the discovery query on one adapter and lists every device that answered within\n"
    "the wait: its MAC-ID and the address it answered from, in the order of the answers (a\n"
    "device that answered twice from the same address is listed once).\n"
    "\n"
    "  --adapter NAME  The adapter's friendly name (see 'netvell-cli adapters'). Without it\n"
    "                  the adapter choice asks its Yes/No questions on the terminal.\n"
    "  --wait MS       How long to take answers, 0 to 60000 ms (default 2000).\n"
    "  --json          Print {\"adapter\": ..., \"devices\": [{\"mac\": ..., \"address\": ...}]}.\n"
    "\n"
    "Exit status: 0 the query went out (also when nobody answered), 1 failed, 2 bad arguments.\n";

constexpr const char* kAssignHelp =
    "Runs the Assign command: refuses an address that a host already answers, confirms the\n"
    "adapter, finds the device by its MAC-ID with a discovery broadcast, and sends it\n"
    "Setup-Record0 and Setup-Record7. It prints the program's messages: warnings on stderr,\n"
    "information on stdout; \"Settings well done!\" means the settings were sent.\n"
    "\n"
    "  --model TEXT    The device model, one of:%MODELS%\n"
    "  --mac ID        The device's MAC-ID: six two-digit hexadecimal octets separated by '-'\n"
    "                  or ':' (like 00-20-4A-12-34-56). Not needed with --advanced.\n"
    "  --ip A, --mask M, --gateway G\n"
    "                  The new settings: four decimal parts 0 to 255 (like 192.168.1.20).\n"
    "  --adapter NAME  Confirm the adapter of this friendly name without questions. Without\n"
    "                  it the adapter choice asks its Yes/No questions on the terminal.\n"
    "  --yes           Answer Yes to every question (the first adapter offered, without\n"
    "                  --adapter). Without a terminal and without --yes, questions get No.\n"
    "  --advanced      Advanced Mode: asks for the keyword (without echo; one line from the\n"
    "                  input when it is no terminal), then, after a confirmation, broadcasts\n"
    "                  both records to EVERY device on the adapter's segment. The keyword is\n"
    "                  set with netvell-keyword(1).\n"
    "  --verbose       Print the progress positions on stderr.\n"
    "\n"
    "Exit status: 0 \"Settings well done!\" was reached, 1 the assignment failed, was\n"
    "declined or the keyword was wrong, 2 bad arguments.\n";

std::string withModels(std::string text) {
  std::string models;
  for (const char* model : kDeviceModels) models += std::string("\n                    ") + model;
  text.replace(text.find("%MODELS%"), 8, models);
  return text;
}

}  // namespace

std::string usageText(const std::string& topic) {
  if (topic == "adapters") return kAdaptersUsage;
  if (topic == "discover") return kDiscoverUsage;
  if (topic == "assign") return kAssignUsage;
  return "Usage: netvell-cli COMMAND [OPTIONS]   (COMMAND: adapters, discover, assign)\n"
         "       netvell-cli help [COMMAND] | --help | --version\n";
}

std::string helpText(const std::string& topic) {
  if (topic == "adapters") return usageText(topic) + "\n" + kAdaptersHelp;
  if (topic == "discover") return usageText(topic) + "\n" + kDiscoverHelp;
  if (topic == "assign") return usageText(topic) + "\n" + withModels(kAssignHelp);
  return usageText(topic) + "\n" + kProgramHelp;
}

}  // namespace netvell::cli
