#include "link/mac_text.h"

#include <gtest/gtest.h>

namespace netvell {
namespace {

// The octet texts themselves are checked with netvell-cli's arguments; here the value they read to.
TEST(MacTextTest, TextReadsToItsValueAndBack) {
  EXPECT_EQ(parseMacIdValue("00:20:4a:0B:ff:c9"), (MacId{0x00, 0x20, 0x4A, 0x0B, 0xFF, 0xC9}));
  EXPECT_EQ(macIdText(*parseMacIdValue("02-00-00-00-01-fe")), "02-00-00-00-01-FE");
  EXPECT_EQ(macIdText({0x00, 0x20, 0x4a, 0x0b, 0xff, 0x09}), "00-20-4A-0B-FF-09");
  EXPECT_EQ(macOctetText(0x0A), "0A");
  for (const char* text : {"", "00-20-4A-12-34", "00-20:4A-12-34-56", "00-20-4G-12-34-56"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseMacIdValue(text));
  }
}

}  // namespace
}  // namespace netvell
