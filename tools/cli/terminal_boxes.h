#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "adapters/message_boxes.h"
#include "assign/device_lookup.h"
#include "assign/progress_bar.h"

namespace netvell::cli {

// Where the program meets its user: two output streams and the input answers come from.
struct Terminal {
  std::ostream& out;
  std::ostream& err;
  int inputFd;
  bool interactive;  // the input is a terminal, so questions can be asked
};

// The program's message boxes on a terminal: warnings (and plain boxes) on stderr, information
// on stdout, questions on stderr with a y/n answer read from the terminal. With `answerYes`
// every question is answered Yes; without it and without a terminal, No. Any thread may show
// a box; boxes never interleave.
class TerminalMessageBoxes final : public MessageBoxes {
 public:
  TerminalMessageBoxes(Terminal terminal, bool answerYes)
      : terminal_(terminal), answerYes_(answerYes) {}

  int show(const std::string& text, BoxType type) override;

 private:
  int ask();

  Terminal terminal_;
  bool answerYes_;
  std::mutex mutex_;
};

// The progress bar as lines on stderr, when asked for; silent otherwise. Any thread.
class TerminalProgress final : public ProgressBar {
 public:
  TerminalProgress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  void setPosition(int position) override;

 private:
  std::ostream& err_;
  bool shown_;
  std::mutex mutex_;
};

// A MAC-ID's other answers as a warning line on stderr. Any thread.
class TerminalLookupWarnings final : public LookupWarnings {
 public:
  explicit TerminalLookupWarnings(std::ostream& err) : err_(err) {}
  void answeredFromSeveral(const DeviceLookup& lookup) override;

 private:
  std::ostream& err_;
  std::mutex mutex_;
};

}  // namespace netvell::cli
