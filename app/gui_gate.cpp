/*
 * Lets other threads run work on the GUI thread through queued invocations on a QObject context
 * that lives there. call() queues a task and blocks on a condition variable until the task stores
 * its result or close() marks the state closed; post() only queues. The mutex, condition and
 * closed flag sit in a shared State, so a queued lambda can still check the flag after the gate
 * itself is gone. close() defers the context's deletion so that it can run from inside one of that
 * context's own tasks.
 */
#include "app/gui_gate.h"

#include <QMetaObject>
#include <QObject>

namespace netvell {

namespace {

// This per-call result slot is shared by the waiting caller and the queued task, and done is set
// under the state's mutex.
struct Reply {
  bool done = false;
  int result = 0;
};

}  // namespace

GuiGate::GuiGate()
    : state_(std::make_shared<State>()), context_(new QObject), guiThread_(std::this_thread::get_id()) {}

GuiGate::~GuiGate() { close(); }

int GuiGate::call(std::function<int()> task, int fallback) {
  if (onGuiThread()) {
    // Waiting on the GUI thread would deadlock, because the queued task could never run there, so
    // the task runs directly instead.
    return closed() ? fallback : task();
  }
  auto reply = std::make_shared<Reply>();
  std::unique_lock lock(state_->mutex);
  if (state_->closed) {
    return fallback;
  }
  // Posted under the lock, so that close() cannot delete the context in between.
  QMetaObject::invokeMethod(
      context_,
      [state = state_, reply, task = std::move(task)] {
        {
          // The flag is checked again when the task runs: close() may come after the task was
          // queued, and then the task is dropped.
          std::lock_guard taskLock(state->mutex);
          if (state->closed) {
            return;
          }
        }
        // The task runs without holding the lock, so it can itself call post() or close() without
        // locking the mutex twice.
        const int result = task();
        std::lock_guard resultLock(state->mutex);
        reply->result = result;
        reply->done = true;
        state->changed.notify_all();
      },
      Qt::QueuedConnection);
  // The caller is woken by the result or by close(). After close() it gets the fallback even if
  // the task is still queued.
  state_->changed.wait(lock, [&] { return reply->done || state_->closed; });
  return reply->done ? reply->result : fallback;
}

bool GuiGate::post(std::function<void()> task) {
  std::lock_guard lock(state_->mutex);
  if (state_->closed) {
    return false;
  }
  QMetaObject::invokeMethod(
      context_,
      [state = state_, task = std::move(task)] {
        {
          std::lock_guard taskLock(state->mutex);
          if (state->closed) {
            return;
          }
        }
        task();
      },
      Qt::QueuedConnection);
  return true;
}

void GuiGate::close() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) {
      return;
    }
    state_->closed = true;
    state_->changed.notify_all();
  }
  // Later, not now: close() may run inside one of the context's own queued tasks.
  context_->deleteLater();
}

bool GuiGate::closed() const {
  std::lock_guard lock(state_->mutex);
  return state_->closed;
}

std::function<bool(std::function<void()>)> handOverThrough(std::shared_ptr<GuiGate> gate) {
  return [gate = std::move(gate)](std::function<void()> task) { return gate->post(std::move(task)); };
}

}  // namespace netvell
