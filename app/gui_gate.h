#pragma once

#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace netvell {

// The one way other threads reach the GUI thread. A setup worker's boxes and progress run
// on the GUI thread while the worker waits; socket notifications are queued there.
//
// Once the GUI has gone (close(), when the main window is destroyed), nothing reaches it any
// more: a waiting caller is released at once with its fallback, later calls return their
// fallback without waiting, and queued tasks are dropped. So a worker that outlives the
// window neither hangs nor touches a destroyed widget.
//
// Threads: constructed, closed and destroyed on the GUI thread; call() and post() from any.
class GuiGate;

// Tasks handed to the GUI thread through `gate`, as a port that asks whether they went takes
// them: false once the gate is closed.
std::function<bool(std::function<void()>)> handOverThrough(std::shared_ptr<GuiGate> gate);

class GuiGate {
 public:
  GuiGate();
  ~GuiGate();
  GuiGate(const GuiGate&) = delete;
  GuiGate& operator=(const GuiGate&) = delete;

  bool onGuiThread() const { return std::this_thread::get_id() == guiThread_; }

  // Runs `task` on the GUI thread and returns its result; on the GUI thread itself it runs
  // at once. `fallback` when the GUI has gone, also while the caller waits.
  int call(std::function<int()> task, int fallback);

  // Queues `task` for the GUI thread, in order, without waiting; false once the gate is closed
  // (a task queued before it closed is dropped then too).
  bool post(std::function<void()> task);

  void close();
  bool closed() const;

  // The window that boxes belong to. GUI thread only.
  void setMainWindow(QWidget* window) { mainWindow_ = window; }
  QWidget* mainWindow() const { return mainWindow_; }

 private:
  // Shared with queued tasks, which may run (and find the gate closed) after it is gone.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
  };

  std::shared_ptr<State> state_;
  QObject* context_;  // lives on the GUI thread; queued tasks are delivered to it
  std::thread::id guiThread_;
  QPointer<QWidget> mainWindow_;
};

}  // namespace netvell
