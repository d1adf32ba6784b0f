#include "keyword/keyword_input.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "keyword/keyword_line.h"

namespace netvell {

namespace {

// The terminal whose echo is off, for the signal handlers: its settings before and during the
// prompt, and the prompt to show again after a stop.
int gQuietFd = -1;
termios gSavedTerminal{};
termios gQuietTerminal{};
int gPromptFd = -1;
const char* gPrompt = nullptr;
std::size_t gPromptLength = 0;
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndRaise(int signal) {
  if (gQuietFd >= 0) {
    tcsetattr(gQuietFd, TCSANOW, &gSavedTerminal);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void stopOnTerminalStop();

// Ctrl+Z: the shell gets its terminal back as it was, and whatever part of the keyword was typed
// is dropped rather than left for the shell to read. On resume (fg) echo goes off again and the
// prompt starts afresh on a new line.
extern "C" void stopQuietly(int) {
  const int savedErrno = errno;
  tcsetattr(gQuietFd, TCSAFLUSH, &gSavedTerminal);
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);  // stops here until SIGCONT
  stopOnTerminalStop();
  tcsetattr(gQuietFd, TCSAFLUSH, &gQuietTerminal);
  [[maybe_unused]] const ssize_t shown = ::write(gPromptFd, "\n", 1);
  [[maybe_unused]] const ssize_t prompted = ::write(gPromptFd, gPrompt, gPromptLength);
  errno = savedErrno;
}

void stopOnTerminalStop() {
  struct sigaction handler {};
  handler.sa_handler = stopQuietly;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGTSTP, &handler, nullptr);
}

// Echo off for as long as it lives.
class QuietTerminal {
 public:
  QuietTerminal(int fd, const std::string& prompt, int promptFd) {
    if (tcgetattr(fd, &gSavedTerminal) != 0) return;
    gQuietTerminal = gSavedTerminal;
    gQuietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    gQuietTerminal.c_lflag |= ECHONL;  // the user still sees the line end
    gQuietFd = fd;
    gPromptFd = promptFd;
    gPrompt = prompt.data();
    gPromptLength = prompt.size();
    struct sigaction handler {};
    handler.sa_handler = restoreTerminalAndRaise;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &handler, &previous_[i]);
    }
    sigaction(SIGTSTP, nullptr, &previousStop_);
    stopOnTerminalStop();
    // Whatever was typed before the prompt was echoed: it is dropped, not taken as keyword.
    quiet_ = tcsetattr(fd, TCSAFLUSH, &gQuietTerminal) == 0;
  }
  ~QuietTerminal() {
    if (gQuietFd < 0) return;
    tcsetattr(gQuietFd, TCSANOW, &gSavedTerminal);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    sigaction(SIGTSTP, &previousStop_, nullptr);
    gQuietFd = -1;
    gPrompt = nullptr;
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

  bool quiet() const { return quiet_; }

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  struct sigaction previousStop_ {};
  bool quiet_ = false;
};

// One line, byte by byte, so that nothing after it is taken from `fd`.
KeywordInput readLine(int fd, std::string& keyword) {
  return readKeywordLine(
      [fd](char& c) {
        for (;;) {
          const ssize_t got = ::read(fd, &c, 1);
          if (got < 0 && errno == EINTR) continue;
          if (got < 0) return ByteRead::Failed;
          return got == 0 ? ByteRead::End : ByteRead::Byte;
        }
      },
      keyword);
}

}  // namespace

bool isKeywordTerminal(int fd) { return ::isatty(fd) != 0; }

KeywordInput readKeyword(int fd, const std::string& prompt, std::string& keyword, int promptFd) {
  wipeKeyword(keyword);
  keyword.reserve(kLongestKeyword);
  if (!isKeywordTerminal(fd)) {
    return readLine(fd, keyword);
  }
  const QuietTerminal terminal(fd, prompt, promptFd);
  if (!terminal.quiet()) return KeywordInput::Failed;
  // A prompt that cannot be shown does not keep the keyword from being typed.
  [[maybe_unused]] const ssize_t shown = ::write(promptFd, prompt.data(), prompt.size());
  return readLine(fd, keyword);
}

}  // namespace netvell
