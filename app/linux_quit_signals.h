#pragma once

#include <signal.h>

#include <QSocketNotifier>
#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace netvell {

class GuiGate;

// While it lives, SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in the starting terminal, a
// logout) do not end the process: the handler only writes the signal's number to a pipe, and
// `onSignal` runs with it on the GUI thread when the event loop reads the pipe. The handlers
// that were there before come back when it is destroyed. A pipe that cannot be made leaves
// the signals their usual course.
//
// Threads: made and destroyed on the GUI thread; one at a time in a process.
class QuitSignals {
 public:
  explicit QuitSignals(std::function<void(int signal)> onSignal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  void readSignals();

  std::function<void(int)> onSignal_;
  std::array<int, 2> pipe_ = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, 3> previous_{};
};

// What a quit signal does to the program: what closing its main window does, also while a box
// or a dialog runs over it. From now on no box of `gate` shows (each is answered at once, as
// after the window has gone); the boxes and dialogs open are closed (as Esc would), then the
// window, or, when it is not shown yet, as soon as it is. GUI thread.
void closeOnQuitSignal(QWidget& mainWindow, GuiGate& gate);

}  // namespace netvell
