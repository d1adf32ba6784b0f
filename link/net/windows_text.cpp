/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls: the first call measures the
 * output, the second fills a string of that size, and empty input returns empty at once.
 */
#include "link/net/windows_text.h"

#include <windows.h>

namespace netvell {

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int wideLength = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
  // A failed measurement gives 0, so the result is empty.
  std::string result(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, result.data(), length, nullptr, nullptr);
  return result;
}

std::wstring wideFromUtf8(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int narrowLength = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), narrowLength, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), narrowLength, result.data(), length);
  return result;
}

}  // namespace netvell
