#include "tools/devsim/devsim_options.h"

#include "link/mac_text.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace netvell::devsim {

namespace {

// Upper bounds, so that every loop of the simulator ends.
constexpr long kMaxRepeat = 1000;
constexpr long kMaxFlood = 1000000;
constexpr long kMaxBurst = 1000000;
constexpr long kMaxReplyLength = 65507;  // the largest UDP payload over IPv4
constexpr long kMaxMilliseconds = 24L * 3600 * 1000;

bool parseNumber(const std::string& text, long low, long high, int& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) {
    return false;
  }
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  if (parsed < low || parsed > high) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

bool parseDevice(const std::string& text, DeviceSpec& device) {
  const std::size_t at = text.find('@');
  if (at == std::string::npos) {
    return false;
  }
  const std::optional<MacId> mac = parseMacIdValue(std::string_view(text).substr(0, at));
  in_addr address{};
  if (!mac || inet_pton(AF_INET, text.substr(at + 1).c_str(), &address) != 1) {
    return false;
  }
  device.mac = *mac;
  device.address = text.substr(at + 1);
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& name = arguments[index];
    if (name == "--help" || name == "-h") {
      options.help = true;
      return true;
    }
    if (name == "--broadcast-reply" || name == "--silent" || name == "--unaddressed") {
      bool& flag = name == "--silent"        ? options.silent
                   : name == "--unaddressed" ? options.unaddressed
                                             : options.broadcastReply;
      flag = true;
      continue;
    }
    if (index + 1 >= arguments.size()) {
      error = name + ": unknown option or missing value";
      return false;
    }
    const std::string& value = arguments[++index];
    bool good = true;
    if (name == "--device") {
      DeviceSpec device;
      good = parseDevice(value, device);
      options.devices.push_back(device);
    } else if (name == "--log") {
      options.logPath = value;
    } else if (name == "--delay") {
      good = parseNumber(value, 0, kMaxMilliseconds, options.delayMs);
    } else if (name == "--repeat") {
      good = parseNumber(value, 1, kMaxRepeat, options.repeat);
    } else if (name == "--reply-length") {
      good = parseNumber(value, 0, kMaxReplyLength, options.replyLength);
    } else if (name == "--flood") {
      good = parseNumber(value, 0, kMaxFlood, options.flood);
    } else if (name == "--devices") {
      good = parseNumber(value, 1, kMaxBurst, options.burst);
    } else if (name == "--exit-after") {
      good = parseNumber(value, 1, kMaxMilliseconds, options.exitAfterMs);
    } else {
      error = name + ": unknown option";
      return false;
    }
    if (!good) {
      error = name + ": bad value \"" + value + "\"";
      return false;
    }
  }
  if (options.devices.empty()) {
    error = "at least one --device MAC@IPV4 is needed";
    return false;
  }
  return true;
}

std::string usage() {
  return "Usage: netvell-devsim --device MAC@IPV4 [--device ...] [options]\n"
         "Stands for devices on a network segment: answers the discovery query (00 01 00 F6)\n"
         "on UDP port 30718 with 30-byte replies carrying each device's MAC-ID at bytes 24-29,\n"
         "sent from the device's address, and records every datagram it receives.\n"
         "Prints \"ready\" once all its sockets are bound.\n"
         "\n"
         "  --device MAC@IPV4   a device, e.g. 02:00:00:00:00:01@10.77.1.2; the address must be\n"
         "                      one of this machine's (or namespace's)\n"
         "  --log FILE          one JSON line per received datagram: length, bytes (hex), sender\n"
         "                      address and port, destination address, receiving socket's address\n"
         "  --delay MS          wait before answering a query\n"
         "  --repeat N          answer each query N times (at most 1000)\n"
         "  --reply-length N    answer with N bytes instead of 30\n"
         "  --broadcast-reply   answer to 255.255.255.255 instead of the sender (these answers\n"
         "                      come back to the simulator too and are recorded)\n"
         "  --unaddressed       answer as devices without an address do: by broadcast from\n"
         "                      0.0.0.0, through a packet socket on the interface the query\n"
         "                      came in on (needs CAP_NET_RAW); the --device addresses still\n"
         "                      receive\n"
         "  --silent            record only, never answer\n"
         "  --flood N           after a query, first send N junk datagrams of assorted lengths\n"
         "                      (never 30 bytes) to the querier, then the answers\n"
         "  --devices N         the first device answers with N replies, MAC-IDs counting up\n"
         "                      from its own, as one burst\n"
         "  --exit-after MS     end by itself after MS milliseconds (default 300000)\n"
         "  --help              this text\n";
}

}  // namespace netvell::devsim
