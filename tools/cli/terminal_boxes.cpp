/*
 * Shows the program's message boxes, progress and lookup warnings as text lines on a terminal.
 * Each object serialises its own output with its own mutex. Information goes to stdout, while
 * questions, warnings and plain boxes go to stderr. For a question, show() prints the text and
 * ask() turns the yes setting, a missing terminal or up to three typed answers into kIdYes or
 * kIdNo.
 */
#include "tools/cli/terminal_boxes.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "link/terminal_text.h"

namespace netvell::cli {

namespace {

// After three answers that are neither yes nor no, the question is taken as No.
constexpr int kAttempts = 3;

// A box's text may carry an adapter's alias or a system's text: shown, not obeyed.
void writeBoxText(std::ostream& stream, const std::string& text) {
  stream << terminalLines(text);
  // A line feed is added only when the text lacks a final one, so "Done" and "Done\n" both end as
  // one line, and empty text gives an empty line.
  if (text.empty() || text.back() != '\n') stream << '\n';
  stream.flush();
}

// One answer line from `fd`, byte by byte so that nothing after it is taken; false at its end.
bool readAnswer(int fd, std::string& answer) {
  // Reading one byte at a time leaves the input after the line feed unread for the next question.
  // The result is false only when end of input or an error came with nothing read, so a last line
  // without a line feed still counts.
  answer.clear();
  char c = 0;
  ssize_t got = 0;
  while ((got = ::read(fd, &c, 1)) == 1 && c != '\n') answer += c;
  return got == 1 || !answer.empty();
}

std::string lowered(std::string text) {
  // Makes the comparison case-insensitive, so "YES" becomes "yes". Passing the byte as unsigned
  // char keeps tolower's argument in its defined range.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

int TerminalMessageBoxes::show(const std::string& text, BoxType type) {
  // The lock is held through ask(), so no other box can come between a question and its answer.
  const std::lock_guard lock(mutex_);
  switch (type) {
    case BoxType::Information:
      writeBoxText(terminal_.out, text);
      return kIdOk;
    case BoxType::Question:
      writeBoxText(terminal_.err, text);
      return ask();
    case BoxType::Warning:
    case BoxType::Plain:
      break;
  }
  writeBoxText(terminal_.err, text);
  return kIdOk;
}

int TerminalMessageBoxes::ask() {
  // The yes setting is checked before interactivity, and the echoed line shows which answer was
  // taken.
  if (answerYes_) {
    terminal_.err << "[y/N] y (--yes)\n" << std::flush;
    return kIdYes;
  }
  if (!terminal_.interactive) {
    terminal_.err << "[y/N] n (no terminal to answer on)\n" << std::flush;
    return kIdNo;
  }
  std::string answer;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    terminal_.err << "[y/N] " << std::flush;
    // End of input stops asking at once instead of using up the remaining attempts.
    if (!readAnswer(terminal_.inputFd, answer)) break;
    answer = lowered(answer);
    if (answer == "y" || answer == "yes") return kIdYes;
    // An empty line takes the default, No, which the prompt shows capitalised.
    if (answer.empty() || answer == "n" || answer == "no") return kIdNo;
  }
  terminal_.err << "(taken as No)\n" << std::flush;
  return kIdNo;
}

void TerminalProgress::setPosition(int position) {
  // shown_ is fixed at construction, so it is read before taking the lock.
  if (!shown_) return;
  const std::lock_guard lock(mutex_);
  err_ << "Progress: " << position << "%\n" << std::flush;
}

void TerminalLookupWarnings::answeredFromSeveral(const DeviceLookup& lookup) {
  const std::lock_guard lock(mutex_);
  err_ << "netvell-cli: warning: " << otherAnswersText(lookup) << "\n" << std::flush;
}

}  // namespace netvell::cli
