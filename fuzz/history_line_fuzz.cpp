// History lines over arbitrary bytes.
//  - parseHistoryLine never throws or crashes.
//  - A line it reads (an entry or a verification) is written back as one line without a line
//    feed, and that line reads back to the same.
//  - historyFromText takes any bytes as a history: every line counted once, the same when the
//    bytes come in two pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "commission/history.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using netvell::fuzz::check;
  using namespace netvell::commission;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HistoryFile history = historyFromText(text);
  check(history.entries.size() + history.badLines.count + history.unmatchedLines.count <=
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
        "no line is counted twice");
  // Read in two pieces, split where the input says, the history is the same.
  HistoryMerger merger;
  const std::size_t split = size == 0 ? 0 : data[0] % size;
  merger.add(text.substr(0, split));
  merger.add(text.substr(split));
  const HistoryFile pieced = std::move(merger).finish();
  check(pieced.entries.size() == history.entries.size() && pieced.badLines.first == history.badLines.first &&
            pieced.badLines.count == history.badLines.count &&
            pieced.unmatchedLines.first == history.unmatchedLines.first,
        "where a read ends changes nothing");

  const auto line = parseHistoryLine(text);
  if (!line) return 0;
  std::visit(
      [&](const auto& read) {
        const std::string written = historyLine(read);
        check(written.find('\n') == std::string::npos, "a line is written as one line");
        const auto again = parseHistoryLine(written);
        check(again.has_value() && again->index() == line->index(), "the written line reads back to its kind");
        using Line = std::decay_t<decltype(read)>;
        const Line& back = std::get<Line>(*again);
        check(historyLine(back) == written, "the written line reads back to the same");
        check(back.time == read.time && back.run == read.run && back.mac == read.mac,
              "fields come back as they were");
      },
      *line);
  return 0;
}
