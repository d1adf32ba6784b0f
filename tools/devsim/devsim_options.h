#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace netvell::devsim {

// One simulated device: its MAC-ID and the IPv4 address it answers from.
struct DeviceSpec {
  std::array<std::uint8_t, 6> mac{};
  std::string address;       // dotted
  bool addIfMissing = false;  // the simulator adds the address when the machine lacks it
};

struct Options {
  std::vector<DeviceSpec> devices;
  std::string logPath;
  int delayMs = 0;              // before answering a query
  int repeat = 1;               // answers per device and query
  int replyLength = 30;         // bytes per answer
  bool broadcastReply = false;  // answer to 255.255.255.255 instead of the sender
  bool unaddressed = false;     // answer by broadcast from 0.0.0.0 (a packet socket)
  bool silent = false;          // record only
  int flood = 0;                // junk datagrams sent to the querier before the answers
  int burst = 1;                // answers of the first device, with consecutive MAC-IDs
  int exitAfterMs = 300000;
  int restartDelayMs = 1500;    // from the setup records to answering at the new address
  bool ignoreRecords = false;   // record the setup records, never apply them
  bool help = false;
};

// The most devices one --device-range gives.
inline constexpr int kMaxRangeCount = 10000;

// Parses the command line (without the program name); false with a message on a bad one.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

std::string usage();

}  // namespace netvell::devsim
