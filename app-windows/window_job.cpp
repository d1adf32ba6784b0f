/*
 * postTo puts a task on the heap and posts its address to the window; runPosted, on the GUI
 * thread, takes ownership back, runs the task and frees it.
 */
#include "app-windows/window_job.h"

#include <memory>

namespace netvell {

using Task = std::function<void()>;

void WindowJob::post(Task task) { postTo(window_, std::move(task)); }

bool WindowJob::postTo(HWND window, Task task) {
  if (window == nullptr) return false;  // a null window would be this thread's queue
  auto copy = std::make_unique<Task>(std::move(task));
  if (!::PostMessageW(window, kJobTaskMessage, 0, reinterpret_cast<LPARAM>(copy.get()))) return false;
  // Released only once the post has succeeded.
  copy.release();
  return true;
}

void WindowJob::runPosted(LPARAM task) {
  const std::unique_ptr<Task> owned(reinterpret_cast<Task*>(task));
  (*owned)();
}

}  // namespace netvell
