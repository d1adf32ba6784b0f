#pragma once

#include "app-windows/window_handle.h"
#include "assign/progress_bar.h"

namespace netvell {

// The main dialog's progress bar (control 1010) for any thread. A position is sent to the bar
// (SendMessageW), so the GUI thread has drawn it when the call returns, as the specified
// synchronous call does; once the dialog has gone, a position goes nowhere.
class WindowsProgressBar final : public ProgressBar {
 public:
  explicit WindowsProgressBar(const WindowHandle& dialog) : dialog_(dialog) {}
  void setPosition(int position) override;

 private:
  const WindowHandle& dialog_;
};

}  // namespace netvell
