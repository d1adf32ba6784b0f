#pragma once

#include <windows.h>

#include <utility>

namespace netvell {

// A kernel handle closed when it goes. Both of Win32's "no handle" values count as none:
// CreateFileW gives INVALID_HANDLE_VALUE, most other calls a null handle.
class WindowsHandle {
 public:
  explicit WindowsHandle(HANDLE handle) : handle_(handle) {}
  ~WindowsHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  WindowsHandle(WindowsHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;
  WindowsHandle& operator=(WindowsHandle&&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Closes it now, for the error closing may report.
  bool close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

}  // namespace netvell
