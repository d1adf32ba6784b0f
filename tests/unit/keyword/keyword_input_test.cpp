#include "keyword/keyword_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "tests/unit/keyword/temp_folder.h"

namespace netvell {
namespace {

using testing::pipeHolding;

std::string rest(int fd) {
  std::string text;
  char c = 0;
  while (::read(fd, &c, 1) == 1) text += c;
  return text;
}

TEST(KeywordInputTest, ReadsOneLineFromAPipeAndLeavesTheRest) {
  const std::string longest(kLongestKeyword, 'k');
  struct Row {
    const char* name;
    std::string input;
    KeywordInput result;
    std::string keyword;
    std::string left;
  };
  for (const Row& row : {
           Row{"line", " a b \r\nnext\n", KeywordInput::Read, " a b \r", "next\n"},
           Row{"empty line", "\nnext", KeywordInput::Read, "", "next"},
           Row{"no line feed", "last", KeywordInput::Read, "last", ""},
           Row{"nothing", "", KeywordInput::NoInput, "", ""},
           Row{"longest", longest + "\nnext", KeywordInput::Read, longest, "next"},
           Row{"too long", longest + "k\nnext", KeywordInput::TooLong, "", "next"},
       }) {
    SCOPED_TRACE(row.name);
    const int fd = pipeHolding(row.input);
    ASSERT_GE(fd, 0);
    std::string keyword = "left over";
    EXPECT_EQ(readKeyword(fd, "Keyword: ", keyword, STDERR_FILENO), row.result);
    EXPECT_EQ(keyword, row.keyword);
    EXPECT_EQ(rest(fd), row.left);
    ::close(fd);
  }
}

// What the terminal sends back to its master side until `until` appears (or 5 s pass), and
// then whatever follows within a short while.
std::string drain(int master, const std::string& until) {
  std::string text;
  pollfd ready{master, POLLIN, 0};
  char buffer[256];
  for (int waits = 0; waits < 50; ++waits) {
    const bool seen = text.find(until) != std::string::npos;
    if (::poll(&ready, 1, seen ? 50 : 100) <= 0) {
      if (seen) break;
      continue;
    }
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(KeywordInputTest, TerminalDoesNotEchoTheKeywordAndGetsItsSettingsBack) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(terminal, &before), 0);
  ASSERT_TRUE(before.c_lflag & ECHO);

  std::string keyword;
  KeywordInput result = KeywordInput::Failed;
  std::thread reader([&] { result = readKeyword(terminal, "Keyword: ", keyword, terminal); });
  // The prompt comes once echo is off; only then is the keyword typed.
  const std::string prompt = drain(master, "Keyword: ");
  EXPECT_NE(prompt.find("Keyword: "), std::string::npos) << prompt;
  ASSERT_EQ(::write(master, "s3cret word\n", 12), 12);
  reader.join();
  EXPECT_EQ(result, KeywordInput::Read);
  EXPECT_EQ(keyword, "s3cret word");

  const std::string shown = drain(master, "\n");
  EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
  termios after{};
  ASSERT_EQ(::tcgetattr(terminal, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  ::close(terminal);
  ::close(master);
}

}  // namespace
}  // namespace netvell
