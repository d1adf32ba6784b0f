#pragma once

#include <windows.h>

#include <mutex>

namespace netvell {

// The main dialog's window handle as other threads see it: set once the dialog exists,
// cleared when it is destroyed, so that nothing is sent to a window that has gone (its handle
// may be reused). The lock is held only to read or change the handle, never across a call.
//
// Threads: set and clear on the GUI thread; get from any.
class WindowHandle {
 public:
  void set(HWND window) {
    const std::lock_guard lock(mutex_);
    window_ = window;
    thread_ = ::GetCurrentThreadId();
  }
  void clear() {
    const std::lock_guard lock(mutex_);
    window_ = nullptr;
    gone_ = true;
  }
  HWND get() const {
    const std::lock_guard lock(mutex_);
    return window_;
  }
  // Once cleared, the window never comes back: the program is ending.
  bool gone() const {
    const std::lock_guard lock(mutex_);
    return gone_;
  }
  bool onGuiThread() const {
    const std::lock_guard lock(mutex_);
    return window_ != nullptr && ::GetCurrentThreadId() == thread_;
  }

 private:
  mutable std::mutex mutex_;
  HWND window_ = nullptr;  // guarded by mutex_
  DWORD thread_ = 0;       // guarded by mutex_
  bool gone_ = false;      // guarded by mutex_
};

}  // namespace netvell
