/*
 * Writes content to path plus .partial, flushes it and moves it over the old file; on any failure
 * it deletes the partial file, and the old one stays as it was.
 */
#include "app-windows/windows_save_file.h"

#include <windows.h>

namespace netvell {

bool saveWholeFile(const std::wstring& path, const std::string& content) {
  const std::wstring partial = path + L".partial";
  // CREATE_ALWAYS replaces a partial file left from before, and share mode 0 keeps others out
  // while writing.
  const HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                     written == content.size() && ::FlushFileBuffers(file);
  ::CloseHandle(file);
  if (whole && ::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  ::DeleteFileW(partial.c_str());
  return false;
}

}  // namespace netvell
