#include "link/datagrams.h"
#include "netcheck/system_commands.h"

namespace netvell::netcheck {

// In double quotes, which the command prompt keeps together; adapter names often hold spaces
// ("Ethernet 2"). Windows allows no double quote in an adapter's name.
std::string commandWord(const std::string& word) { return "\"" + word + "\""; }

std::string linkUpCommand(const std::string& adapter) {
  return "netsh interface set interface name=" + commandWord(adapter) + " admin=enabled";
}

std::string addressExample(const std::string& adapter) {
  return "netsh interface ipv4 add address " + commandWord(adapter) + " 192.168.1.10 255.255.255.0";
}

std::string exampleAdapter() { return "Ethernet"; }

std::string portLookCommand() { return "netstat -a -n -o -p UDP | findstr \":" + std::to_string(kDevicePort) + "\""; }

std::string portHolderMeaning() {
  return "Answers meant for Netvell may go to it, or Netvell's own sockets may fail to open.";
}

}  // namespace netvell::netcheck
