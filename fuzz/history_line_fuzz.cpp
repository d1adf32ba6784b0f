// History lines over arbitrary bytes.
//  - parseHistoryLine never throws or crashes.
//  - An entry it reads is written back as one line without a line feed, and that line reads
//    back to the same entry.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commission/history.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using netvell::fuzz::check;
  using namespace netvell::commission;
  const auto entry = parseHistoryLine(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!entry) return 0;
  const std::string line = historyLine(*entry);
  check(line.find('\n') == std::string::npos, "an entry is written as one line");
  const auto again = parseHistoryLine(line);
  check(again.has_value() && historyLine(*again) == line, "the written line reads back to the same entry");
  check(again->foundAt == entry->foundAt && again->mac == entry->mac && again->time == entry->time,
        "fields come back as they were");
  return 0;
}
