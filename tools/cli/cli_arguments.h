#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/datagrams.h"
#include "link/mac_text.h"

namespace netvell::cli {

// Exit statuses of netvell-cli.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadArguments = 2;

inline constexpr int kDefaultWaitMs = 2000;
inline constexpr int kLongestWaitMs = 60000;
inline constexpr int kDefaultVerifySeconds = 15;
inline constexpr int kLongestVerifySeconds = 600;

// An IPv4 address as given on the command line: its value with the first octet in the most
// significant byte, and its text.
struct Address {
  std::uint32_t value = 0;
  std::string text;
};

struct HelpRequest {
  std::string topic;  // empty: the program; else a command's name
};
struct VersionRequest {};
struct AdaptersRequest {
  bool json = false;
};
struct DiscoverRequest {
  std::string adapter;  // friendly name; empty: ask on the terminal
  int waitMs = kDefaultWaitMs;
  bool json = false;
};
struct AssignRequest {
  std::string model;
  MacOctetTexts macOctets;  // the octet texts as typed (parseMacId); empty without --mac
  Address ip;
  Address mask;
  Address gateway;
  std::string adapter;  // friendly name; empty: ask on the terminal
  bool yes = false;
  bool advanced = false;
  bool verbose = false;
  // After "Settings well done!", how long to look for the device at its new address; none
  // (also for --verify 0): not looked for.
  std::optional<int> verifySeconds;
};

// plan make: a plan giving every device that answers consecutive free addresses.
struct PlanMakeRequest {
  std::string adapter;
  std::string model;
  Address firstIp;
  Address mask;
  Address gateway;
  int waitMs = kDefaultWaitMs;
};
// plan check: the dry run of a plan file.
struct PlanCheckRequest {
  std::string file;
  std::string adapter;
  int waitMs = kDefaultWaitMs;  // how long the discovery query's answers are taken
  bool json = false;
};
// plan run: check, write and verify a plan file.
struct PlanRunRequest {
  std::string file;
  std::string adapter;
  int waitMs = kDefaultWaitMs;  // how long the discovery query's answers are taken
  int verifySeconds = kDefaultVerifySeconds;  // 0: not verified
  bool json = false;
  bool yes = false;
  bool rewrite = false;  // also write the devices that answer at their planned address already
};
// plan from-report: the plan that a plan run's JSON report shows, as CSV.
struct PlanFromReportRequest {
  std::string file;
  bool unconfirmed = false;  // only the rows that did not end confirmed (or in place)
};
// doctor: the network check, and with `probe` one discovery query on the adapter.
struct DoctorRequest {
  std::optional<std::string> adapter;  // system name or alias; none: every adapter
  bool json = false;
  bool probe = false;  // only with an adapter
};
struct HistoryRequest {
  std::optional<MacId> mac;  // only the entries of this device
  bool json = false;
};

using Request = std::variant<HelpRequest, VersionRequest, AdaptersRequest, DiscoverRequest,
                             AssignRequest, PlanMakeRequest, PlanCheckRequest, PlanRunRequest,
                             PlanFromReportRequest, HistoryRequest, DoctorRequest>;

// A command line read into a request, or why it is not one.
struct ParsedCommandLine {
  Request request;
  std::string error;  // not empty: bad arguments; say it with the command's usage
};

// `arguments` leaves out the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Four decimal parts of 0 to 255 separated by points, without leading zeros (which the classic
// parser would read as octal). A subset of what inet_aton takes.
std::optional<Address> parseAddress(const std::string& text);

}  // namespace netvell::cli
