/*
 * Takes an adapter's lock by opening, or creating, one lock file per adapter and locking its whole
 * byte range with LockFileEx, which fails at once rather than waiting. tryLock picks the folder
 * (the given one, else the per-user default), names the file with windowsAdapterLockFileName, and
 * sorts what goes wrong into Busy, when another handle holds the lock, or Failed, with a
 * LockFileFault that gives the path, the step and the reason. A taken lock is returned inside an
 * AdapterLock that carries the closing of its handle.
 */
#include "assign/windows_adapter_locks.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include "link/net/windows_error_text.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

// Falls back to "error N" when WindowsErrorText has no description for the code.
std::string systemText(DWORD code) { return WindowsErrorText().describe(code).value_or("error " + std::to_string(code)); }

// %LOCALAPPDATA%\Netvell\locks, made where missing; empty when there is no such folder.
std::wstring defaultFolder() {
  wchar_t* localAppData = nullptr;
  std::wstring folder;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &localAppData) == S_OK) {
    folder = std::wstring(localAppData) + L"\\Netvell";
    // The result is not checked: an existing folder is the usual case, and a folder that could not
    // be made shows up later as a failure of CreateFileW.
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\locks";
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  // Freed on every path: the caller owns the buffer even when the lookup fails.
  CoTaskMemFree(localAppData);
  return folder;
}

AdapterLockResult failed(LockFileFault fault) {
  AdapterLockResult result;
  result.outcome = AdapterLockOutcome::Failed;
  result.detail = lockFileFaultText(fault);
  return result;
}

}  // namespace

// Each octet outside the plain set becomes %XX, so "eth 0" gives "eth%200.lock". A '%' is escaped
// too, as %25, so two different ids never share a name. Bytes of multi-byte UTF-8 characters are
// escaped one by one.
std::string windowsAdapterLockFileName(const std::string& adapterId) {
  std::string name;
  for (const char c : adapterId) {
    const auto octet = static_cast<unsigned char>(c);
    const bool plain = (octet >= '0' && octet <= '9') || (octet >= 'A' && octet <= 'Z') ||
                       (octet >= 'a' && octet <= 'z') || c == '{' || c == '}' || c == '-' || c == '_';
    if (plain) {
      name += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", octet);
      name += escaped;
    }
  }
  return name + ".lock";
}

AdapterLockResult WindowsAdapterLocks::tryLock(const std::string& adapterId) {
  // The default folder is looked up on every call rather than kept, so the object holds no state.
  const std::wstring folder = folder_.empty() ? defaultFolder() : wideFromUtf8(folder_);
  const std::wstring path = folder + L"\\" + wideFromUtf8(windowsAdapterLockFileName(adapterId));
  LockFileFault fault;
  fault.path = utf8FromWide(path);
  if (folder.empty()) {
    fault.reason = "there is no folder for local application data";
    return failed(fault);
  }
  // Others may open it too: the lock, not the opening, tells who holds the adapter.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // The error is saved first, because GetFileAttributesW may overwrite the last error.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder at the lock file's path is reported as a wrong type rather than as the system's
    // open error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      fault.step = LockFileFault::Step::Type;
      fault.type = "a folder";
      return failed(fault);
    }
    fault.reason = systemText(error);
    return failed(fault);
  }
  // Only a disk file is accepted; anything else is reported as a device once its handle is closed.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    fault.step = LockFileFault::Step::Type;
    fault.type = "a device";
    return failed(fault);
  }
  OVERLAPPED whole{};
  // Offset 0 with length MAXDWORD:MAXDWORD covers the whole possible range.
  // LOCKFILE_FAIL_IMMEDIATELY makes a held lock return an error instead of blocking.
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    // Both codes mean that another handle holds the lock. Such a result carries no detail, since
    // Windows does not name the holder.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      AdapterLockResult result;
      result.outcome = AdapterLockOutcome::Busy;
      return result;
    }
    fault.step = LockFileFault::Step::Lock;
    fault.reason = systemText(error);
    return failed(fault);
  }
  AdapterLockResult result;
  result.outcome = AdapterLockOutcome::Taken;
  // Closing the handle releases the lock; so does the end of the process.
  result.lock = AdapterLock([file] { CloseHandle(file); });
  return result;
}

}  // namespace netvell
