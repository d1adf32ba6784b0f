// The history file on Windows: %LOCALAPPDATA%\Netvell\history.jsonl, appended to under a lock
// and put on the disk (FlushFileBuffers) before the run goes on; read back a piece at a time.
#include "commission/windows_history_file.h"

#include <windows.h>
#include <shlobj.h>

#include <array>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "link/net/windows_error_text.h"
#include "link/net/windows_handle.h"
#include "link/net/windows_text.h"

namespace netvell::commission {

namespace {

constexpr const char* kSymbolicLink = "is a link or junction, which the history does not follow";

std::string textOf(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

std::string systemText(DWORD error) {
  return WindowsErrorText().describe(error).value_or("error " + std::to_string(error));
}

std::string failure(const std::string& what, const std::filesystem::path& path, DWORD error) {
  return what + " " + textOf(path) + ": " + systemText(error);
}

std::string refusal(const std::filesystem::path& path, const std::string& why) { return textOf(path) + " " + why; }

// Whether what the open handle shows may be the history: a regular file, no link or junction.
std::optional<std::string> checkHistoryFile(HANDLE file, const std::filesystem::path& path) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(file, &information) == 0) return failure("cannot look at", path, ::GetLastError());
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return refusal(path, kSymbolicLink);
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || ::GetFileType(file) != FILE_TYPE_DISK) {
    return refusal(path, "is not a regular file");
  }
  return std::nullopt;
}

// Makes the history's folder and those on the way where missing; each takes the rights of the
// one above, which under %LOCALAPPDATA% are the user's alone. A link or junction as the
// history's own folder is refused, as on Linux.
std::optional<std::string> makeHistoryFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  std::filesystem::path way;
  for (const std::filesystem::path& part : folder) {
    way /= part;
    if (!way.has_relative_path()) continue;  // the drive's root
    if (::CreateDirectoryW(way.c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return failure("cannot create the folder", way, ::GetLastError());
    }
  }
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failure("cannot look at the folder", folder, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return refusal(folder, kSymbolicLink);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return failure("cannot use the folder", folder, ERROR_DIRECTORY);
  return std::nullopt;
}

// Opens the history for appending, after making its missing folders; the handle, or what went
// wrong. Every write goes to the end (append access only); read access too, as appending looks
// at the last byte. A link at the path is opened as itself and refused.
std::variant<WindowsHandle, std::string> openForAppending(const std::filesystem::path& file) {
  if (file.empty()) return std::string("the history has no place: there is no folder for local application data");
  if (auto problem = makeHistoryFolder(file)) return *problem;
  WindowsHandle handle(::CreateFileW(file.c_str(),
                                     FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return refusal(file, "is not a regular file");
    }
    return failure("cannot open", file, error);
  }
  if (auto problem = checkHistoryFile(handle.get(), file)) return *problem;
  return handle;
}

// Appenders take turns through a lock on one byte far past any history's end: a lock on the
// lines themselves would stop readers too, as Windows' locks are binding.
class AppendTurn {
 public:
  explicit AppendTurn(HANDLE file) : file_(file) {
    locked_ = ::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, place()) != 0;
  }
  ~AppendTurn() {
    if (locked_) ::UnlockFileEx(file_, 0, 1, 0, place());
  }
  AppendTurn(const AppendTurn&) = delete;
  AppendTurn& operator=(const AppendTurn&) = delete;

 private:
  OVERLAPPED* place() {
    overlapped_ = {};
    overlapped_.OffsetHigh = 0x7FFFFFFF;
    return &overlapped_;
  }
  HANDLE file_;
  OVERLAPPED overlapped_{};
  bool locked_ = false;
};

// Whether the file holds a last line without its line feed: a write cut short.
std::variant<bool, std::string> endsInFragment(HANDLE file, const std::filesystem::path& path) {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file, &size) == 0) return failure("cannot look at", path, ::GetLastError());
  if (size.QuadPart == 0) return false;
  const auto last = static_cast<ULONGLONG>(size.QuadPart - 1);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(last & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(last >> 32);
  char byte = '\n';
  DWORD got = 0;
  if (::ReadFile(file, &byte, 1, &got, &at) == 0) return failure("cannot read", path, ::GetLastError());
  return got == 1 && byte != '\n';
}

// Writes all of `text` in one write, at the file's end.
std::optional<std::string> writeLine(HANDLE file, const std::string& text, const std::filesystem::path& path) {
  DWORD written = 0;
  if (::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0) {
    return failure("cannot write to", path, ::GetLastError());
  }
  if (written != text.size()) {
    return "cannot write to " + textOf(path) + ": only " + std::to_string(written) + " of " +
           std::to_string(text.size()) + " bytes of an entry went out";
  }
  return std::nullopt;
}

std::optional<std::string> appendToFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  auto opened = openForAppending(file);
  if (auto* problem = std::get_if<std::string>(&opened)) return *problem;
  WindowsHandle& handle = std::get<WindowsHandle>(opened);
  std::optional<std::string> problem;
  {
    const AppendTurn turn(handle.get());
    const auto fragment = endsInFragment(handle.get(), file);
    if (const auto* failed = std::get_if<std::string>(&fragment)) problem = *failed;
    bool freshLine = !problem && std::get<bool>(fragment);
    for (std::size_t i = 0; !problem && i < lines.size(); ++i) {
      problem = writeLine(handle.get(), (freshLine ? "\n" : "") + lines[i] + "\n", file);
      freshLine = false;
    }
    if (!problem && ::FlushFileBuffers(handle.get()) == 0) problem = failure("cannot write to", file, ::GetLastError());
  }
  if (!handle.close() && !problem) problem = failure("cannot write to", file, ::GetLastError());
  return problem;
}

}  // namespace

std::filesystem::path historyPath() {
  wchar_t* folder = nullptr;
  std::filesystem::path path;
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder) == S_OK) {
    path = std::filesystem::path(folder) / L"Netvell" / L"history.jsonl";
  }
  ::CoTaskMemFree(folder);
  return path;
}

std::optional<std::string> WindowsHistoryFile::appendLines(const std::vector<std::string>& lines) {
  return appendToFile(file_, lines);
}

std::optional<std::string> WindowsHistoryFile::checkWritable() const {
  auto opened = openForAppending(file_);
  if (auto* problem = std::get_if<std::string>(&opened)) return *problem;
  return std::nullopt;
}

HistoryFile readHistory(const std::filesystem::path& file) {
  HistoryFile history;
  const WindowsHandle handle(::CreateFileW(file.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    history.end = absent ? HistoryReadEnd::NoFile : HistoryReadEnd::Failed;
    if (!absent) history.detail = failure("cannot open", file, error);
    return history;
  }
  if (auto problem = checkHistoryFile(handle.get(), file)) {
    history.end = HistoryReadEnd::Failed;
    history.detail = *problem;
    return history;
  }
  // Merged as it is read: the text is never held whole, however large the file.
  HistoryMerger merger;
  std::array<char, 65536> chunk{};
  for (;;) {
    DWORD got = 0;
    if (::ReadFile(handle.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) == 0) {
      history.end = HistoryReadEnd::Failed;
      history.detail = failure("cannot read", file, ::GetLastError());
      return history;
    }
    if (got == 0) break;
    merger.add(std::string_view(chunk.data(), got));
  }
  return std::move(merger).finish();
}

}  // namespace netvell::commission
