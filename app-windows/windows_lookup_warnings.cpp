/*
 * answeredFromSeveral puts the warning's text on the heap and posts its address to the main
 * dialog; takePosted, on the GUI thread, takes ownership back, copies the text out and frees it.
 */
#include "app-windows/windows_lookup_warnings.h"

#include <memory>

#include "frontend/find_texts.h"

namespace netvell {

void WindowsLookupWarnings::answeredFromSeveral(const DeviceLookup& lookup) {
  const HWND window = dialog_.get();
  if (window == nullptr) return;
  try {
    auto text = std::make_unique<std::string>(frontend::severalAnswersWarning(lookup));
    if (::PostMessageW(window, kWarningMessage, 0, reinterpret_cast<LPARAM>(text.get()))) text.release();
  } catch (...) {
    // Out of memory: the worker goes on without the warning.
  }
}

std::string WindowsLookupWarnings::takePosted(LPARAM posted) {
  const std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(posted));
  return *text;
}

}  // namespace netvell
