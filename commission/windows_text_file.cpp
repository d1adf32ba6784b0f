// Plan and report files on Windows: the UTF-8 path opened as UTF-16 with CreateFileW.
#include "commission/text_file.h"

#include <windows.h>

#include <algorithm>

#include "link/net/windows_error_text.h"
#include "link/net/windows_handle.h"
#include "link/net/windows_text.h"

namespace netvell::commission {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

TextFile ended(FileRead outcome, std::size_t largest, DWORD error = 0) {
  TextFile file;
  file.outcome = outcome;
  file.error = static_cast<int>(error);
  file.largest = largest;
  return file;
}

}  // namespace

TextFile readTextFile(const std::string& path, std::size_t largest) {
  // Backup semantics lets a folder open too, so that it can be named as one.
  const WindowsHandle file(::CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return ended(FileRead::Failed, largest, ::GetLastError());
  BY_HANDLE_FILE_INFORMATION information{};
  const bool disk = ::GetFileType(file.get()) == FILE_TYPE_DISK;
  if (disk && ::GetFileInformationByHandle(file.get(), &information) == 0) {
    return ended(FileRead::Failed, largest, ::GetLastError());
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ended(FileRead::Folder, largest);
  const std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (disk && size > largest) return ended(FileRead::TooLarge, largest);

  TextFile text = ended(FileRead::Read, largest);
  if (disk) text.text.reserve(static_cast<std::size_t>(size));
  // One byte past the cap is enough to know the file is too large.
  while (text.text.size() <= largest) {
    const std::size_t had = text.text.size();
    const std::size_t wanted = std::min(kReadSize, largest + 1 - had);
    text.text.resize(had + wanted);
    DWORD got = 0;
    if (::ReadFile(file.get(), text.text.data() + had, static_cast<DWORD>(wanted), &got, nullptr) == 0) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_BROKEN_PIPE) return ended(FileRead::Failed, largest, error);
      got = 0;  // a pipe whose writer is done: its end
    }
    text.text.resize(had + got);
    if (got == 0) return text;
  }
  return ended(FileRead::TooLarge, largest);
}

std::string fileErrorText(int error) {
  const auto code = static_cast<DWORD>(error);
  return WindowsErrorText().describe(code).value_or("error " + std::to_string(code));
}

}  // namespace netvell::commission
