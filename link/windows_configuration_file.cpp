#include <windows.h>

#include <array>

#include "link/configuration.h"
#include "link/net/windows_handle.h"
#include "link/net/windows_text.h"

namespace netvell {

// The path is UTF-8; opened for reading with others free to read, write and delete, as a text
// editor leaves it. Only a file on disk counts: a folder, a pipe or a device is taken as
// unopenable, as on Linux.
std::optional<std::string> readConfigurationFile(const char* path) {
  const WindowsHandle opened(CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  const HANDLE file = opened.get();
  if (!opened.valid()) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const auto size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  if (!regular || size > kLargestConfigurationFile) {
    return std::nullopt;
  }
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      text = std::string(wholeLines(text));
      break;
    }
    if (got == 0) {
      break;
    }
    text.append(buffer.data(), got);
    // A file that grew past the cap since it was looked at.
    if (text.size() > kLargestConfigurationFile) {
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace netvell
