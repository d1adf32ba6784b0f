/*
 * Turns the simulator's command-line words into an Options value and supplies its usage text.
 * parseOptions walks the words once, left to right. Flags set a bool, --device and --device-range
 * append to options.devices in the order given, and every other option takes the next word as its
 * value. Numbers pass through parseNumber, which holds each within fixed bounds, and addresses
 * pass through parseDevice and parseRange, which check them with inet_pton. The first bad word
 * stops the walk with a message in error, and a walk that ends without any device fails.
 */
#include "tools/devsim/devsim_options.h"

#include "link/mac_text.h"
#include "tools/devsim/devsim_datagrams.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace netvell::devsim {

namespace {

// Upper bounds, so that every loop of the simulator ends.
constexpr long kMaxRepeat = 1000;
constexpr long kMaxFlood = 1000000;
constexpr long kMaxBurst = 1000000;
constexpr long kMaxReplyLength = 65507;  // the largest UDP payload over IPv4
// One day, 86,400,000 ms, which still fits in an int.
constexpr long kMaxMilliseconds = 24L * 3600 * 1000;

// Accepts only plain decimal digits, with no sign or blanks and at most nine of them, so strtol
// cannot overflow and any value that passes the range check fits in an int. On failure `value` is
// left untouched, so the option keeps its default or an earlier value. Example: "0500" for --delay
// gives 500, while "-1" and "1e3" are refused.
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

// Splits at the first '@': the MAC-ID text comes before it, and an IPv4 address that inet_pton
// must accept in dotted form comes after it. `device` changes only on success; the address is
// stored as typed, and addIfMissing keeps its default.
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

// `count` devices from `first` on, MAC-IDs and addresses counting up; neither may run past
// its largest value.
bool parseRange(const std::string& first, const std::string& countText, std::vector<DeviceSpec>& devices) {
  DeviceSpec start;
  int count = 0;
  in_addr address{};
  if (!parseDevice(first, start) || !parseNumber(countText, 1, kMaxRangeCount, count) ||
      inet_pton(AF_INET, start.address.c_str(), &address) != 1) {
    return false;
  }
  const auto last = static_cast<std::uint64_t>(count - 1);
  const std::uint64_t firstAddress = ntohl(address.s_addr);
  std::uint64_t firstMac = 0;
  // Folds the six MAC octets, first one most significant, into a 48-bit number, so the same
  // end-of-range test works for MAC-IDs.
  for (const std::uint8_t octet : start.mac) {
    firstMac = firstMac << 8 | octet;
  }
  if (firstAddress + last > 0xFFFFFFFFu || firstMac + last > 0xFFFFFFFFFFFFu) {
    return false;
  }
  for (std::uint64_t step = 0; step <= last; ++step) {
    in_addr next{htonl(static_cast<std::uint32_t>(firstAddress + step))};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &next, text, sizeof text);
    // Range devices are marked addIfMissing, unlike those from --device.
    devices.push_back(DeviceSpec{macPlus(start.mac, step), text, true});
  }
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& name = arguments[index];
    // Help wins as soon as it is seen: the remaining words are not read and no device is required.
    if (name == "--help" || name == "-h") {
      options.help = true;
      return true;
    }
    // Repeating a flag changes nothing, and no option clears one.
    if (name == "--broadcast-reply" || name == "--silent" || name == "--unaddressed" || name == "--ignore-records") {
      bool& flag = name == "--silent"           ? options.silent
                   : name == "--unaddressed"    ? options.unaddressed
                   : name == "--ignore-records" ? options.ignoreRecords
                                                : options.broadcastReply;
      flag = true;
      continue;
    }
    if (name == "--device-range") {
      // Needs two more words; index + 2 >= size means at least one of them is missing.
      if (index + 2 >= arguments.size() || !parseRange(arguments[index + 1], arguments[index + 2], options.devices)) {
        error = name + ": needs MAC@IPV4 COUNT, with COUNT from 1 to " + std::to_string(kMaxRangeCount) +
                " and neither MAC-IDs nor addresses running past their largest value";
        return false;
      }
      index += 2;
      continue;
    }
    // Every name still unhandled takes a value. A lone unknown name at the end gets this combined
    // message, while an unknown name with a word after it is reported by the else branch below.
    if (index + 1 >= arguments.size()) {
      error = name + ": unknown option or missing value";
      return false;
    }
    // A later occurrence of an option overwrites an earlier one, except --device, which adds a
    // device.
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
    } else if (name == "--restart-delay") {
      good = parseNumber(value, 0, kMaxMilliseconds, options.restartDelayMs);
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

// Fixed text. The limits it states (1000 answers, 10000 devices per range, and the defaults 300000
// and 1500) match kMaxRepeat, kMaxRangeCount and the defaults in Options.
std::string usage() {
  return "Usage: netvell-devsim --device MAC@IPV4 [--device ...] [options]\n"
         "       netvell-devsim --device-range MAC@IPV4 COUNT [...] [options]\n"
         "Stands for devices on a network segment: answers the discovery query (00 01 00 F6)\n"
         "on UDP port 30718 with 30-byte replies carrying each device's MAC-ID at bytes 24-29,\n"
         "sent from the device's address, and records every datagram it receives.\n"
         "A broadcast query is answered by every device; a query sent to one address, by the\n"
         "device there, and by none when no device holds that address.\n"
         "Prints \"ready\" once all its sockets are bound.\n"
         "\n"
         "Setup records: a Setup-Record0 (124 bytes: new address, mask, gateway) followed within\n"
         "10 s by a Setup-Record7 (130 bytes), both sent to a device's address, restart that\n"
         "device. It answers nothing for the restart delay, then adds its new address with the\n"
         "new mask's prefix to the interface the records came in on (needs CAP_NET_ADMIN),\n"
         "answers from the new address only, and logs a \"restarted\" line. Its old address\n"
         "stays on the interface; the gateway is only logged. Records sent by broadcast are\n"
         "recorded, not applied.\n"
         "\n"
         "  --device MAC@IPV4   a device, e.g. 02:00:00:00:00:01@10.77.1.2; the address must be\n"
         "                      one of this machine's (or namespace's)\n"
         "  --device-range MAC@IPV4 COUNT\n"
         "                      COUNT devices (at most 10000), MAC-IDs and addresses counting up\n"
         "                      from the given ones. Addresses this machine lacks are added to\n"
         "                      the interface whose subnet holds them, with that subnet's prefix\n"
         "                      (needs CAP_NET_ADMIN); they stay there when the simulator ends\n"
         "  --log FILE          one JSON line per received datagram: length, bytes (hex), sender\n"
         "                      address and port, destination address, receiving socket's address;\n"
         "                      and one per restart: {\"event\":\"restarted\",\"mac\":...,\n"
         "                      \"address\":...,\"mask\":...,\"gateway\":...}\n"
         "  --restart-delay MS  how long a restart takes (default 1500)\n"
         "  --ignore-records    record the setup records but never apply them\n"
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
