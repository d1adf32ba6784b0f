#include "keyword/keyword_input.h"

#include <openssl/crypto.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace netvell {

namespace {

// The terminal whose echo is off, for the signal handler that puts it back.
int gQuietFd = -1;
termios gSavedTerminal{};
constexpr std::array<int, 5> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

extern "C" void restoreTerminalAndRaise(int signal) {
  if (gQuietFd >= 0) {
    tcsetattr(gQuietFd, TCSANOW, &gSavedTerminal);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Echo off for as long as it lives.
class QuietTerminal {
 public:
  explicit QuietTerminal(int fd) {
    if (tcgetattr(fd, &gSavedTerminal) != 0) return;
    termios quiet = gSavedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;  // the user still sees the line end
    gQuietFd = fd;
    struct sigaction handler {};
    handler.sa_handler = restoreTerminalAndRaise;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &handler, &previous_[i]);
    }
    // Whatever was typed before the prompt was echoed: it is dropped, not taken as keyword.
    quiet_ = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
  }
  ~QuietTerminal() {
    if (gQuietFd < 0) return;
    tcsetattr(gQuietFd, TCSANOW, &gSavedTerminal);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    gQuietFd = -1;
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

  bool quiet() const { return quiet_; }

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  bool quiet_ = false;
};

// One line, byte by byte, so that nothing after it is taken from `fd`.
KeywordInput readLine(int fd, std::string& keyword) {
  bool anything = false;
  bool tooLong = false;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      wipeKeyword(keyword);
      return KeywordInput::Failed;
    }
    if (got == 0 || c == '\n') {
      if (got == 0 && !anything) return KeywordInput::NoInput;
      break;
    }
    anything = true;
    if (!tooLong && keyword.size() == kLongestKeyword) {
      tooLong = true;
      wipeKeyword(keyword);
    }
    if (!tooLong) keyword.push_back(c);
  }
  if (tooLong) {
    wipeKeyword(keyword);
    return KeywordInput::TooLong;
  }
  return KeywordInput::Read;
}

}  // namespace

void wipeKeyword(std::string& keyword) {
  OPENSSL_cleanse(keyword.data(), keyword.size());
  keyword.clear();
}

KeywordInput readKeyword(int fd, const std::string& prompt, std::string& keyword, int promptFd) {
  wipeKeyword(keyword);
  keyword.reserve(kLongestKeyword);
  if (!::isatty(fd)) {
    return readLine(fd, keyword);
  }
  const QuietTerminal terminal(fd);
  if (!terminal.quiet()) return KeywordInput::Failed;
  // A prompt that cannot be shown does not keep the keyword from being typed.
  [[maybe_unused]] const ssize_t shown = ::write(promptFd, prompt.data(), prompt.size());
  return readLine(fd, keyword);
}

}  // namespace netvell
