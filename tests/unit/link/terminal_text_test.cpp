/*
 * Checks terminalText, which turns control bytes and bytes that are not valid UTF-8 into visible
 * escapes while passing printable text of any script through, and terminalLines, which does the
 * same but keeps line feeds.
 */
#include "link/terminal_text.h"

#include <gtest/gtest.h>

namespace netvell {
namespace {

TEST(TerminalText, ControlsAndBrokenBytesBecomeVisibleEscapes) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Row rows[] = {
      {"plain", "door 1, hall", "door 1, hall"},
      {"letters of other scripts", "Tür Ωμέγα 門", "Tür Ωμέγα 門"},
      {"escape sequence", "\x1b[2Jgone", "\\x1b[2Jgone"},
      {"line ends and tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
      {"bell, NUL and DEL", std::string("\x07\0\x7f", 3), "\\x07\\x00\\x7f"},
      {"C1 control sequence introducer", "\xc2\x9b" "31m", "\\u009b31m"},
      {"no-break space after the C1 range", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"a byte that is not UTF-8", "bad \xff byte", "bad \\xff byte"},
      {"cut-short sequence at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(terminalText(row.text), row.shown);
  }
}

TEST(TerminalText, LinesKeepTheirLineFeedsOnly) {
  // The carriage return still shows as \r; only the line feed bytes stay as they are.
  EXPECT_EQ(terminalLines("Do you want to use this network-adapter?\n\nLAN\x1b[31m 1\r\n"),
            "Do you want to use this network-adapter?\n\nLAN\\x1b[31m 1\\r\n");
}

}  // namespace
}  // namespace netvell
