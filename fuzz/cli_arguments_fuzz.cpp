// netvell-cli's command line: any words (the input split at NUL bytes) give either a request
// or an error with the usage of a command, never an exception, and what a request carries
// has passed the checks its options promise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "assign/setup_records.h"
#include "fuzz/fuzz_check.h"
#include "tools/cli/cli_arguments.h"

namespace netvell::fuzz {
namespace {

// Caps the words taken from one input at 32; NUL-separated pieces past that are dropped, so a long
// input is still a valid, shorter command line.
constexpr std::size_t kMostWords = 32;

// True for the six command names and for the empty topic, the help for the program itself; any
// other topic means a help request named something that is not a command.
bool isTopic(const std::string& topic) {
  for (const char* command : {"adapters", "discover", "assign", "plan", "history", "doctor"}) {
    if (topic == command) return true;
  }
  return topic.empty();
}

void checkAddress(const cli::Address& address) {
  // Reading the stored text again must give the stored value, so a request never carries a text
  // and a value that disagree.
  const auto again = cli::parseAddress(address.text);
  check(again && again->value == address.value, "an accepted address reads again to its value");
}

void checkAssign(const cli::AssignRequest& request) {
  check(std::find(kDeviceModels.begin(), kDeviceModels.end(), request.model) != kDeviceModels.end(),
        "the model is one of the list");
  // Octets that are all empty mean no MAC-ID was given, which only advanced mode allows.
  const bool noMac = std::all_of(request.macOctets.begin(), request.macOctets.end(),
                                 [](const std::string& octet) { return octet.empty(); });
  check(request.advanced || !noMac, "normal mode has a MAC-ID");
  if (!noMac) {
    // Joining with '-' rebuilds one text for parseMacId to judge, e.g. octets "00" and "1A" become
    // "00-1A".
    std::string joined = request.macOctets[0];
    for (std::size_t index = 1; index < request.macOctets.size(); ++index) {
      joined += "-" + request.macOctets[index];
    }
    check(parseMacId(joined).has_value(), "the MAC-ID is six two-digit hexadecimal octets");
  }
  checkAddress(request.ip);
  checkAddress(request.mask);
  checkAddress(request.gateway);
}

}  // namespace
}  // namespace netvell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace netvell;
  using fuzz::check;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::size_t start = 0;
  // Each NUL ends a word: "a\0\0b" gives "a", "" and "b", while a NUL at the very end adds no
  // empty word because start then reaches the input's size.
  while (start < input.size() && words.size() < fuzz::kMostWords) {
    std::size_t end = input.find('\0', start);
    if (end == std::string::npos) {
      end = input.size();
    }
    words.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  const cli::ParsedCommandLine parsed = cli::parseCommandLine(words);
  // Only a help request may come with an error text; every other request must carry an empty
  // error.
  if (const auto* help = std::get_if<cli::HelpRequest>(&parsed.request)) {
    check(fuzz::isTopic(help->topic), "help is for the program or one of its commands");
  } else {
    check(parsed.error.empty(), "an error comes with a help request");
  }
  if (const auto* discover = std::get_if<cli::DiscoverRequest>(&parsed.request)) {
    check(discover->waitMs >= 0 && discover->waitMs <= cli::kLongestWaitMs, "the wait is 0 to 60000 ms");
  }
  if (const auto* assign = std::get_if<cli::AssignRequest>(&parsed.request)) {
    fuzz::checkAssign(*assign);
  }
  // Parsing the same words twice must give the same error, so an answer cannot depend on earlier
  // calls.
  check(cli::parseCommandLine(words).error == parsed.error, "the same words give the same answer");
  return 0;
}
