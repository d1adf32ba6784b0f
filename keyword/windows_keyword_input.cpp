// The keyword prompt on Windows: typed into the console with its echo off, or one line from a
// pipe or file.
#include <windows.h>
#include <io.h>

#include <atomic>

#include "keyword/keyword_crypto.h"
#include "keyword/keyword_input.h"
#include "keyword/keyword_line.h"

namespace netvell {

namespace {

// The console whose echo is off and its mode before, for the control handler: Ctrl+C or
// closing the window ends the program, and the console must get its echo back first (the
// mode outlives the process).
std::atomic<HANDLE> gQuietConsole{nullptr};
std::atomic<DWORD> gSavedMode{0};

BOOL WINAPI restoreConsole(DWORD) {
  if (const HANDLE console = gQuietConsole.load(); console != nullptr) {
    ::SetConsoleMode(console, gSavedMode.load());
  }
  return FALSE;  // the next handler (the system's own) ends the program
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Echo off for as long as it lives.
class QuietConsole {
 public:
  explicit QuietConsole(HANDLE console) {
    DWORD saved = 0;
    if (::GetConsoleMode(console, &saved) == 0) return;
    gSavedMode = saved;
    gQuietConsole = console;
    ::SetConsoleCtrlHandler(restoreConsole, TRUE);
    // Whatever was typed before the prompt was echoed: it is dropped, not taken as keyword.
    ::FlushConsoleInputBuffer(console);
    const DWORD quiet = (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT};
    quiet_ = ::SetConsoleMode(console, quiet) != 0;
  }
  ~QuietConsole() {
    const HANDLE console = gQuietConsole.exchange(nullptr);
    if (console == nullptr) return;
    ::SetConsoleMode(console, gSavedMode.load());
    ::SetConsoleCtrlHandler(restoreConsole, FALSE);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

  bool quiet() const { return quiet_; }

 private:
  bool quiet_ = false;
};

// The console's UTF-16 as UTF-8, one byte at a time: a character (a surrogate pair counts as
// one) is read when the bytes of the one before are used up. Wipes what it held when it ends.
class ConsoleBytes {
 public:
  explicit ConsoleBytes(HANDLE console) : console_(console) {}
  ~ConsoleBytes() {
    wipeBytes(units_, sizeof units_);
    wipeBytes(bytes_, sizeof bytes_);
  }
  ConsoleBytes(const ConsoleBytes&) = delete;
  ConsoleBytes& operator=(const ConsoleBytes&) = delete;

  ByteRead next(char& c) {
    if (used_ == count_) {
      int units = 0;
      if (!readUnit(units_[0], units)) return ByteRead::Failed;
      if (units == 0) return ByteRead::End;
      if (IS_HIGH_SURROGATE(units_[0])) {
        if (!readUnit(units_[1], units)) return ByteRead::Failed;
      }
      // An unpaired surrogate becomes U+FFFD, as anywhere else in the program.
      count_ = ::WideCharToMultiByte(CP_UTF8, 0, units_, units, bytes_, sizeof bytes_, nullptr, nullptr);
      used_ = 0;
      if (count_ <= 0) return ByteRead::Failed;
    }
    c = bytes_[used_++];
    return ByteRead::Byte;
  }

 private:
  bool readUnit(wchar_t& unit, int& units) {
    DWORD got = 0;
    if (::ReadConsoleW(console_, &unit, 1, &got, nullptr) == 0) return false;
    units += static_cast<int>(got);
    return true;
  }

  HANDLE console_;
  wchar_t units_[2] = {};
  char bytes_[8] = {};
  int count_ = 0;
  int used_ = 0;
};

// One byte from a pipe or a file, read past the C library so that its text mode changes
// nothing; the line's CR LF ends it.
ByteRead nextByte(HANDLE input, char& c) {
  DWORD got = 0;
  if (::ReadFile(input, &c, 1, &got, nullptr) == 0) {
    return ::GetLastError() == ERROR_BROKEN_PIPE ? ByteRead::End : ByteRead::Failed;
  }
  return got == 0 ? ByteRead::End : ByteRead::Byte;
}

void show(int fd, const char* text, std::size_t length) {
  // A prompt that cannot be shown does not keep the keyword from being typed.
  [[maybe_unused]] const int shown = ::_write(fd, text, static_cast<unsigned>(length));
}

}  // namespace

bool isKeywordTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(handleOf(fd), &mode) != 0;
}

KeywordInput readKeyword(int fd, const std::string& prompt, std::string& keyword, int promptFd) {
  wipeKeyword(keyword);
  keyword.reserve(kLongestKeyword);
  const HANDLE input = handleOf(fd);
  if (input == INVALID_HANDLE_VALUE) return KeywordInput::Failed;
  if (!isKeywordTerminal(fd)) {
    return readKeywordLine([input](char& c) { return nextByte(input, c); }, keyword,
                           LineEnd::CarriageReturnLineFeed);
  }
  const QuietConsole console(input);
  if (!console.quiet()) return KeywordInput::Failed;
  show(promptFd, prompt.data(), prompt.size());
  ConsoleBytes bytes(input);
  const KeywordInput read = readKeywordLine([&bytes](char& c) { return bytes.next(c); }, keyword,
                                            LineEnd::CarriageReturnLineFeed);
  // Enter was not echoed either: the user still sees the line end.
  show(promptFd, "\n", 1);
  return read;
}

}  // namespace netvell
