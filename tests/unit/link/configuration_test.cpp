#include "link/configuration.h"

#include <gtest/gtest.h>

#include <sstream>

namespace netvell {
namespace {

using Settings = std::map<std::string, std::string>;

Settings parse(const std::string& text) {
  std::istringstream stream(text);
  return parseConfiguration(stream);
}

struct ConfigurationCase {
  const char* name;
  std::string text;
  Settings expected;
};

TEST(ConfigurationTest, LinesFollowTheFileRules) {
  const ConfigurationCase cases[] = {
      {"plain keys", "NEWIP;10.0.0.5\nNEWnetmask;255.0.0.0\nNEWgateway;10.0.0.1\n",
       {{"NEWIP", "10.0.0.5"}, {"NEWnetmask", "255.0.0.0"}, {"NEWgateway", "10.0.0.1"}}},
      {"blanks and tabs removed everywhere", " \tNEW IP \t; 10. 0.0 .5\t \n", {{"NEWIP", "10.0.0.5"}}},
      {"case is kept", "newip;1.2.3.4\n", {{"newip", "1.2.3.4"}}},
      {"first line of a key wins", "NEWIP;1.1.1.1\nNEWIP;2.2.2.2\n", {{"NEWIP", "1.1.1.1"}}},
      {"no semicolon: key and value are the line", "NEWIP\n", {{"NEWIP", "NEWIP"}}},
      {"later semicolons belong to the value", "NEWIP;1.2;3;4\n", {{"NEWIP", "1.2;3;4"}}},
      {"CR before LF is no part of the line", "NEWIP;1.2.3.4\r\nA;b\r\n", {{"NEWIP", "1.2.3.4"}, {"A", "b"}}},
      {"a lone CR elsewhere stays", "A;b\rc\n", {{"A", "b\rc"}}},
      {"last line without line feed", "A;1\nNEWIP;9.9.9.9", {{"A", "1"}, {"NEWIP", "9.9.9.9"}}},
      {"CR ending a last line without line feed stays", "A;b\r\nNEWIP;9.9.9.9\r",
       {{"A", "b"}, {"NEWIP", "9.9.9.9\r"}}},
      {"a lone CR as the last line stays", "A;b\n\r", {{"A", "b"}, {"\r", "\r"}}},
      {"byte-order mark joins the first key", "\xEF\xBB\xBFNEWIP;1.2.3.4\n", {{"\xEF\xBB\xBFNEWIP", "1.2.3.4"}}},
      {"empty line is an empty entry", "\n \t\nA;b\n", {{"", ""}, {"A", "b"}}},
      {"empty text", "", {}},
      {"binary bytes are kept as they are", std::string("K\0y;v\x01\xFF\n", 8), {{std::string("K\0y", 3), "v\x01\xFF"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(parse(row.text), row.expected);
  }
}

TEST(ConfigurationTest, VeryLongLinesAreRead) {
  const std::string value(1 << 20, '7');
  EXPECT_EQ(parse("K;" + value + "\n").at("K"), value);
}

// Serves its text, then fails the way a disk read error does.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST(ConfigurationTest, ReadingStopsAtTheFirstLineThatCannotBeRead) {
  FailingBuffer buffer("A;1\nB;2\nC;");
  std::istream stream(&buffer);
  EXPECT_EQ(parseConfiguration(stream), (Settings{{"A", "1"}, {"B", "2"}}));
}

}  // namespace
}  // namespace netvell
