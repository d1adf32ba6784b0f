#include "app-windows/windows_progress_bar.h"

#include <commctrl.h>

#include "frontend/resource_ids.h"

namespace netvell {

void WindowsProgressBar::setPosition(int position) {
  const HWND dialog = dialog_.get();
  if (dialog == nullptr) {
    return;
  }
  const HWND bar = ::GetDlgItem(dialog, ids::kProgress);
  ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  ::UpdateWindow(bar);  // shown at once, also while the command pauses on the GUI thread
}

}  // namespace netvell
