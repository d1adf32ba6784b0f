#include "app-windows/window_job.h"

#include <memory>

namespace netvell {

using Task = std::function<void()>;

bool WindowJob::start(std::function<void(std::stop_token)> work, std::function<void()> finished) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();  // the last job's thread, already at its end
  running_ = true;
  thread_ = std::jthread([this, work = std::move(work), finished = std::move(finished)](std::stop_token stop) {
    work(stop);
    post([this, finished] {
      running_ = false;
      finished();
    });
  });
  return true;
}

void WindowJob::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void WindowJob::post(Task task) { postTo(window_, std::move(task)); }

bool WindowJob::postTo(HWND window, Task task) {
  if (window == nullptr) return false;  // a null window would be this thread's queue
  auto copy = std::make_unique<Task>(std::move(task));
  if (!::PostMessageW(window, kJobTaskMessage, 0, reinterpret_cast<LPARAM>(copy.get()))) return false;
  copy.release();
  return true;
}

void WindowJob::runPosted(LPARAM task) {
  const std::unique_ptr<Task> owned(reinterpret_cast<Task*>(task));
  (*owned)();
}

}  // namespace netvell
