#pragma once

#include <windows.h>

#include <string>

#include "app-windows/window_handle.h"
#include "assign/device_lookup.h"

namespace netvell {

// The setup worker's warning that the MAC-ID answered from several addresses, posted to the
// main dialog as kWarningMessage with its text (frontend::severalAnswersWarning), for the
// status line below the buttons. Once the dialog has gone, the warning goes nowhere.
//
// Threads: answeredFromSeveral from any (it never waits); takePosted on the GUI thread. The
// handle outlives every worker.
class WindowsLookupWarnings final : public LookupWarnings {
 public:
  static constexpr UINT kWarningMessage = WM_APP + 6;

  explicit WindowsLookupWarnings(WindowHandle& dialog) : dialog_(dialog) {}

  void answeredFromSeveral(const DeviceLookup& lookup) override;
  // kWarningMessage's handler: the posted text, taken once.
  static std::string takePosted(LPARAM posted);

 private:
  WindowHandle& dialog_;
};

}  // namespace netvell
