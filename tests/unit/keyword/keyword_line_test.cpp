/*
 * Checks readKeywordLine, which pulls one byte at a time through a callback until the line ends
 * and returns the outcome, the keyword and, through the callback's count, how many bytes it took.
 * With LineEnd::LineFeed only a line feed ends the line, so a CR before it stays in the keyword.
 * With CarriageReturnLineFeed a CR is dropped only when a line feed follows it. The second test
 * checks that a failing read leaves no bytes behind, in the string or in its buffer.
 */
#include "keyword/keyword_line.h"

#include <gtest/gtest.h>

namespace netvell {
namespace {

TEST(KeywordLineTest, TakesOneLineAndItsEndAsTheTextSays) {
  // The longest keyword that fits. The "too long" row adds one more byte and still takes the whole
  // line through its line feed, kLongestKeyword + 3 bytes, so reading stops just before "next" and
  // the keyword comes back empty.
  const std::string longest(kLongestKeyword, 'k');
  struct Row {
    const char* name;
    std::string input;
    LineEnd end;
    KeywordInput result;
    std::string keyword;
    std::size_t used;  // bytes taken from the input
  };
  for (const Row& row : {
           Row{"LF line keeps its CR", "ab\r\nnext", LineEnd::LineFeed, KeywordInput::Read, "ab\r", 4},
           Row{"CR LF ends the line", "ab\r\nnext", LineEnd::CarriageReturnLineFeed, KeywordInput::Read, "ab", 4},
           Row{"LF alone ends it too", "ab\nnext", LineEnd::CarriageReturnLineFeed, KeywordInput::Read, "ab", 3},
           Row{"CR inside is kept", "a\rb\r\n", LineEnd::CarriageReturnLineFeed, KeywordInput::Read, "a\rb", 5},
           Row{"CR at the very end is kept", "ab\r", LineEnd::CarriageReturnLineFeed, KeywordInput::Read, "ab\r", 3},
           Row{"empty CR LF line", "\r\n", LineEnd::CarriageReturnLineFeed, KeywordInput::Read, "", 2},
           Row{"nothing", "", LineEnd::CarriageReturnLineFeed, KeywordInput::NoInput, "", 0},
           Row{"longest with CR LF", longest + "\r\n", LineEnd::CarriageReturnLineFeed, KeywordInput::Read, longest,
               kLongestKeyword + 2},
           Row{"too long", longest + "k\r\nnext", LineEnd::CarriageReturnLineFeed, KeywordInput::TooLong, "",
               kLongestKeyword + 3},
       }) {
    SCOPED_TRACE(row.name);
    std::size_t used = 0;
    std::string keyword;
    const KeywordInput result = readKeywordLine(
        [&](char& c) {
          // The source ends once every byte is handed out, so `used` counts exactly the bytes the
          // reader asked for. A row whose `used` is below the input size shows the reader stopped
          // at the line end.
          if (used == row.input.size()) return ByteRead::End;
          c = row.input[used++];
          return ByteRead::Byte;
        },
        keyword, row.end);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(keyword, row.keyword);
    EXPECT_EQ(used, row.used);
  }
}

TEST(KeywordLineTest, AFailedReadWipesWhatCameBefore) {
  std::string keyword;
  keyword.reserve(64);
  const char* storage = keyword.data();
  int calls = 0;
  const KeywordInput result = readKeywordLine(
      [&](char& c) {
        // Three 's' bytes arrive and then the fourth read fails, with no line end seen.
        if (++calls > 3) return ByteRead::Failed;
        c = 's';
        return ByteRead::Byte;
      },
      keyword, LineEnd::CarriageReturnLineFeed);
  EXPECT_EQ(result, KeywordInput::Failed);
  EXPECT_TRUE(keyword.empty());
  // Emptying the string is not enough here: the three bytes must be overwritten with zeros in the
  // buffer itself.
  EXPECT_EQ(std::string(storage, 3), std::string(3, '\0'));
}

}  // namespace
}  // namespace netvell
