/*
 * Reads one keyword line a byte at a time through a reader the caller supplies, with a length cap
 * and optional CRLF endings, wiping with wipeBytes.
 */
#include "keyword/keyword_line.h"

#include "keyword/keyword_crypto.h"

namespace netvell {

void wipeKeyword(std::string& keyword) {
  wipeBytes(keyword.data(), keyword.size());
  keyword.clear();
}

KeywordInput readKeywordLine(const std::function<ByteRead(char&)>& next, std::string& keyword,
                             LineEnd end) {
  bool anything = false;
  bool tooLong = false;
  // A carriage return held back until the next byte shows whether it ends the line.
  bool heldReturn = false;
  const auto take = [&](char c) {
    // The cap is checked before each byte is added. The 1025th byte wipes the first 1024, and
    // later bytes are dropped until the line ends.
    if (!tooLong && keyword.size() == kLongestKeyword) {
      tooLong = true;
      wipeKeyword(keyword);
    }
    if (!tooLong) keyword.push_back(c);
  };
  for (;;) {
    char c = 0;
    const ByteRead got = next(c);
    if (got == ByteRead::Failed) {
      wipeKeyword(keyword);
      return KeywordInput::Failed;
    }
    // End before any byte gives NoInput, but a lone "\n" gives Read with an empty keyword.
    if (got == ByteRead::End && !anything) return KeywordInput::NoInput;
    if (got == ByteRead::End || c == '\n') {
      if (heldReturn && got == ByteRead::End) take('\r');
      break;
    }
    anything = true;
    if (heldReturn) take('\r');
    // With CarriageReturnLineFeed, "ab\r\n" gives "ab" and "a\rb\n" gives "a\rb". "ab\r" followed
    // by End keeps "ab\r".
    heldReturn = end == LineEnd::CarriageReturnLineFeed && c == '\r';
    if (!heldReturn) take(c);
  }
  if (tooLong) {
    wipeKeyword(keyword);
    return KeywordInput::TooLong;
  }
  return KeywordInput::Read;
}

}  // namespace netvell
