/*
 * Asks FormatMessageW for a code's text in a buffer the system allocates, trims the trailing line
 * break and blanks, and returns the text as UTF-8.
 */
#include "link/net/windows_error_text.h"

#include <windows.h>

#include "link/net/windows_text.h"

namespace netvell {

std::optional<std::string> WindowsErrorText::describe(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) {
    return std::nullopt;
  }
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string result = utf8FromWide(text);
  // The view points into the system's buffer, so the buffer is freed only after the conversion.
  LocalFree(buffer);
  return result;
}

}  // namespace netvell
