#include "keyword/keyword_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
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
  // A loaded machine may take seconds to run the other side; only once `until` has shown up
  // does a short quiet spell end the reading.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string text;
  pollfd ready{master, POLLIN, 0};
  char buffer[256];
  while (std::chrono::steady_clock::now() < deadline) {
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

// A small shell on a pseudo-terminal: it runs readKeyword in a foreground job of its own, as a
// login shell would, and on the job's stop reports whether the terminal echoes, waits for "fg"
// and continues the job. The job prints the keyword it read, in hexadecimal.
[[noreturn]] void shellWithKeywordJob() {
  std::signal(SIGTTOU, SIG_IGN);  // the shell hands the terminal around
  const pid_t job = ::fork();
  if (job == 0) {
    // The job takes the terminal itself too, as shells do: whichever of the two runs first, the
    // job is in the foreground before it touches the terminal's settings (else SIGTTOU stops it).
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    std::signal(SIGTTOU, SIG_DFL);
    std::string keyword;
    const KeywordInput result = readKeyword(STDIN_FILENO, "Keyword: ", keyword, STDOUT_FILENO);
    std::string hex;
    for (const char c : keyword) {
      static constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[static_cast<unsigned char>(c) >> 4];
      hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    const std::string line = "\nresult " + std::to_string(static_cast<int>(result)) + " " + hex + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    ::_exit(0);
  }
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) ::_exit(0);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    termios now{};
    ::tcgetattr(STDIN_FILENO, &now);
    const std::string report = (now.c_lflag & ECHO) != 0 ? "\nstopped, echo on\n$ " : "\nstopped, echo off\n$ ";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, report.data(), report.size());
    std::string command;
    for (char c = 0; ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) command += c;
    ::tcsetpgrp(STDIN_FILENO, job);
    ::kill(-job, SIGCONT);
  }
}

TEST(KeywordInputTest, CtrlZGivesTheShellItsEchoAndResumingNeverEchoesTheKeyword) {
  int master = -1;
  const pid_t shell = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(shell, 0);
  if (shell == 0) shellWithKeywordJob();

  EXPECT_NE(drain(master, "Keyword: ").find("Keyword: "), std::string::npos);
  ASSERT_EQ(::write(master, "half", 4), 4);
  ASSERT_EQ(::write(master, "\x1a", 1), 1);  // Ctrl+Z
  const std::string stopped = drain(master, "$ ");
  EXPECT_NE(stopped.find("stopped, echo on"), std::string::npos) << stopped;
  EXPECT_EQ(stopped.find("half"), std::string::npos) << stopped;

  // The shell echoes its own command; then the prompt comes back, and echo is off again.
  ASSERT_EQ(::write(master, "fg\n", 3), 3);
  const std::string resumed = drain(master, "Keyword: ");
  EXPECT_NE(resumed.find("fg"), std::string::npos) << resumed;
  EXPECT_NE(resumed.find("Keyword: "), std::string::npos) << resumed;
  ASSERT_EQ(::write(master, "whole secret\n", 13), 13);
  const std::string end = drain(master, "result");
  ::close(master);
  int status = 0;
  ::waitpid(shell, &status, 0);

  EXPECT_EQ(end.find("secret"), std::string::npos) << "echoed: " << end;
  EXPECT_EQ(end.find("half"), std::string::npos) << end;
  // The line typed after the prompt came back is the whole keyword: nothing typed before the
  // stop is taken into it.
  EXPECT_NE(end.find("result 0 77686f6c6520736563726574\r\n"), std::string::npos) << end;
}

}  // namespace
}  // namespace netvell
