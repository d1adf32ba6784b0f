#pragma once

#include <string>

#include "adapters/message_boxes.h"
#include "app-windows/window_handle.h"

namespace netvell {

// Message boxes through MessageBoxW, captioned with the application name. On the GUI thread a
// box is modal to the main dialog; another thread (a setup worker) shows its own box, owned
// by nobody, and waits for it on that thread, as Win32 lets every thread do. Once the dialog
// has gone, a call answers OK (No for a question) at once.
class WindowsMessageBoxes final : public MessageBoxes {
 public:
  WindowsMessageBoxes(const WindowHandle& dialog, std::wstring caption)
      : dialog_(dialog), caption_(std::move(caption)) {}
  int show(const std::string& text, BoxType type) override;

 private:
  const WindowHandle& dialog_;
  const std::wstring caption_;
};

}  // namespace netvell
