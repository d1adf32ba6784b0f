#pragma once

#include <functional>
#include <string>

#include "keyword/keyword_input.h"

namespace netvell {

// What one read of a single byte gave.
enum class ByteRead { Byte, End, Failed };

// How a line ends: at its line feed only, or also taking a carriage return just before it
// as part of the line end (Windows text).
enum class LineEnd { LineFeed, CarriageReturnLineFeed };

// One keyword line from `next`, a byte at a time, so that nothing after it is taken: the line
// end is not part of it; nothing else is trimmed. A line longer than kLongestKeyword is read to
// its end, wiped and refused. `keyword` is wiped on every outcome but Read.
KeywordInput readKeywordLine(const std::function<ByteRead(char&)>& next, std::string& keyword,
                             LineEnd end = LineEnd::LineFeed);

}  // namespace netvell
