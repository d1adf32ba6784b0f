// The setting files on Windows: the system's in %ProgramData%\Netvell, the user's in
// %APPDATA%\Netvell; owners and rights read from their security descriptors.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "keyword/file_security.h"
#include "keyword/setting_file.h"
#include "link/net/windows_error_text.h"
#include "link/net/windows_handle.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

constexpr const wchar_t* kTrustedInstaller =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Falls back to "error " and the decimal code when the system has no text for it, so 5 with no
// text gives "error 5".
std::string systemText(DWORD code) {
  return WindowsErrorText().describe(code).value_or("error " + std::to_string(code));
}

// The cap is shown in whole KiB, rounded down by the integer division.
std::string tooLarge() { return "it is larger than " + std::to_string(kLargestSettingFile / 1024) + " KiB"; }

FileText unreadable(std::string why) {
  FileText file;
  file.state = FileState::Unreadable;
  file.error = std::move(why);
  return file;
}

// The known folder with "\Netvell\netvell.conf" added; empty when the system has none.
std::string settingFileIn(REFKNOWNFOLDERID folderId) {
  // SHGetKnownFolderPath's buffer must be freed whether or not the call succeeds, so CoTaskMemFree
  // runs on both paths; with a null pointer it does nothing.
  wchar_t* folder = nullptr;
  std::string path;
  if (::SHGetKnownFolderPath(folderId, 0, nullptr, &folder) == S_OK) {
    path = utf8FromWide(folder) + "\\Netvell\\netvell.conf";
  }
  ::CoTaskMemFree(folder);
  return path;
}

// Cuts at the last backslash or slash: "C:\a\b.conf" gives "C:\a", and a bare "b.conf" gives ".",
// the current folder.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

struct LocalFreed {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// The first match wins in this order; any SID that is none of the well-known ones and does not
// equal kTrustedInstaller is Trustee::Other. kTrustedInstaller is parsed again on each call, and
// its buffer is freed before the result is returned.
Trustee trusteeOf(PSID sid) {
  if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return Trustee::Administrators;
  if (::IsWellKnownSid(sid, WinLocalSystemSid)) return Trustee::System;
  if (::IsWellKnownSid(sid, WinBuiltinUsersSid)) return Trustee::Users;
  if (::IsWellKnownSid(sid, WinAuthenticatedUserSid)) return Trustee::AuthenticatedUsers;
  if (::IsWellKnownSid(sid, WinWorldSid)) return Trustee::Everyone;
  if (::IsWellKnownSid(sid, WinCreatorOwnerSid)) return Trustee::CreatorOwner;
  PSID installer = nullptr;
  if (::ConvertStringSidToSidW(kTrustedInstaller, &installer) != 0) {
    const bool same = ::EqualSid(sid, installer) != 0;
    ::LocalFree(installer);
    if (same) return Trustee::TrustedInstaller;
  }
  return Trustee::Other;
}

// DOMAIN\name, else the SID's text.
std::string nameOf(PSID sid) {
  // Both buffers hold 256 wide characters. When the lookup fails, for a longer name or a SID the
  // system cannot resolve, the SID's string form is used instead, and the result is empty when
  // that fails too.
  wchar_t name[256] = {};
  wchar_t domain[256] = {};
  DWORD nameLength = 256;
  DWORD domainLength = 256;
  SID_NAME_USE use{};
  if (::LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use) != 0) {
    // After a successful lookup, domainLength holds the domain's length. Accounts without a domain
    // come back as the bare name, the rest as DOMAIN\name.
    return domainLength == 0 ? utf8FromWide(name) : utf8FromWide(domain) + "\\" + utf8FromWide(name);
  }
  wchar_t* text = nullptr;
  if (::ConvertSidToStringSidW(sid, &text) == 0) return {};
  const std::unique_ptr<void, LocalFreed> freed(text);
  return utf8FromWide(text);
}

// A null access list leaves entries unset, while a present list, even an empty one, sets it. This
// keeps "no list at all" apart from "a list with no entries".
FileSecurity securityOf(PSID owner, PACL list) {
  FileSecurity security;
  security.owner = trusteeOf(owner);
  security.ownerName = nameOf(owner);
  if (list == nullptr) return security;
  security.entries.emplace();
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* ace = nullptr;
    // An entry that GetAce cannot return is skipped rather than failing the whole read.
    if (::GetAce(list, i, &ace) == 0) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    AccessEntry entry;
    entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    // Every access entry has its mask right after the header.
    entry.mask = static_cast<const ACCESS_ALLOWED_ACE*>(ace)->Mask;
    // Only plain allow and deny entries carry a trustee and a name. The four conditional grant
    // types are recorded as Allow with their mask, and every other type, including any other deny
    // form, is left out of entries.
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
      auto* sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
      entry.trustee = trusteeOf(sid);
      entry.name = nameOf(sid);
      entry.kind = header->AceType == ACCESS_ALLOWED_ACE_TYPE ? AccessKind::Allow : AccessKind::Deny;
    } else if (header->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE ||
               header->AceType == ACCESS_ALLOWED_OBJECT_ACE_TYPE ||
               header->AceType == ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE ||
               header->AceType == ACCESS_ALLOWED_COMPOUND_ACE_TYPE) {
      // Conditional grants: counted as a grant to someone else.
      entry.kind = AccessKind::Allow;
    } else {
      continue;
    }
    security.entries->push_back(std::move(entry));
  }
  return security;
}

// The owner and access list of the open file, or of the folder at `path`; false with the
// system's text when they cannot be read.
bool readSecurity(HANDLE file, const std::wstring& path, FileSecurity& security, std::string& error) {
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  constexpr SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  const DWORD status =
      file != nullptr
          ? ::GetSecurityInfo(file, SE_FILE_OBJECT, wanted, &owner, nullptr, &list, nullptr, &descriptor)
          : ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, wanted, &owner, nullptr, &list,
                                    nullptr, &descriptor);
  if (status != ERROR_SUCCESS) {
    error = systemText(status);
    return false;
  }
  const std::unique_ptr<void, LocalFreed> freed(descriptor);
  security = securityOf(owner, list);
  return true;
}

// Writes in pieces of at most 1 MiB (1 << 20 bytes) so each length fits a DWORD, and resumes after
// short writes until every byte has been written. It returns false on the first failed WriteFile
// and leaves GetLastError for the caller.
bool writeAll(HANDLE file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
    DWORD written = 0;
    if (::WriteFile(file, text.data() + done, chunk, &written, nullptr) == 0) return false;
    done += written;
  }
  return true;
}

// Makes the missing folders of `folder`; their rights come from the folders above.
std::string makeFolders(const std::wstring& folder) {
  // The search starts at index 3 to pass over a drive root. For "C:\ProgramData\Netvell", the
  // first slash is found at 14, so "C:\ProgramData" is made first, then the whole path once the
  // search returns npos. A folder that already exists, or that this user may not create, is passed
  // over, and any real problem shows up when the file is created.
  for (std::size_t slash = folder.find_first_of(L"\\/", 3);; slash = folder.find_first_of(L"\\/", slash + 1)) {
    const std::wstring part = folder.substr(0, slash);
    if (::CreateDirectoryW(part.c_str(), nullptr) == 0) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) {
        return "cannot make the folder " + utf8FromWide(part) + ": " + systemText(error);
      }
    }
    if (slash == std::wstring::npos) return {};
  }
}

}  // namespace

SettingFiles defaultSettingFiles() {
  // The user's file comes first, then the system's; either path is empty when its known folder
  // cannot be found.
  return {settingFileIn(FOLDERID_RoamingAppData), settingFileIn(FOLDERID_ProgramData)};
}

FileText readSettingFile(const std::string& path) {
  const std::wstring wide = wideFromUtf8(path);
  // READ_CONTROL is requested so the same handle can read the owner and rights later. The share
  // flags keep a concurrent writer, renamer or deleter from being refused while the file is read.
  const WindowsHandle handle(::CreateFileW(wide.c_str(), GENERIC_READ | READ_CONTROL,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    // A missing file or folder is not an error: it yields a default FileText.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileText{};
    // Opening a folder with CreateFileW fails, usually as access denied, so the attributes are
    // checked to report it as not a regular file instead of showing the system's text.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return unreadable("it is not a regular file");
    }
    return unreadable(systemText(error));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  LARGE_INTEGER size{};
  // Rejects pipes, character devices and the like before any read can wait on them.
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) return unreadable("it is not a regular file");
  if (::GetFileInformationByHandle(handle.get(), &information) == 0 || ::GetFileSizeEx(handle.get(), &size) == 0) {
    return unreadable(systemText(::GetLastError()));
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return unreadable("it is not a regular file");
  // The size is checked before reading, and again while reading at 213, because the file can grow
  // between the two.
  if (static_cast<std::uint64_t>(size.QuadPart) > kLargestSettingFile) return unreadable(tooLarge());

  FileText file;
  file.state = FileState::Read;
  // Every user may make files in %ProgramData%'s folders: a file there that is not the
  // administrators' alone is someone else's, not a broken setting.
  file.untrusted = UntrustedFile::PassedOver;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (::ReadFile(handle.get(), buffer, sizeof buffer, &got, nullptr) == 0) {
      return unreadable(systemText(::GetLastError()));
    }
    if (got == 0) break;
    file.text.append(buffer, got);
    if (file.text.size() > kLargestSettingFile) return unreadable(tooLarge());
  }

  FileSecurity fileSecurity;
  FileSecurity folderSecurity;
  std::string error;
  // The rights are read after the text. Both the file's and its folder's descriptors are needed,
  // since fileWritableByOthers is given both; a failure to read either makes the whole file
  // unreadable, with the part named in the error.
  if (!readSecurity(handle.get(), wide, fileSecurity, error)) return unreadable("its owner and rights: " + error);
  if (!readSecurity(nullptr, wideFromUtf8(folderOf(path)), folderSecurity, error)) {
    return unreadable("its folder: " + error);
  }
  file.writableByOthers = fileWritableByOthers(fileSecurity, folderSecurity);
  file.unreadableByUsers = fileUnreadableByUsers(fileSecurity);
  return file;
}

std::string writeSettingFile(const std::string& path, const std::string& text, FileScope) {
  // Both scopes' files take their folders' rights: %APPDATA% is the user's alone, and under
  // %ProgramData% only the administrators may change what they made, while all users read it.
  const std::wstring wide = wideFromUtf8(path);
  const std::size_t slash = wide.find_last_of(L"\\/");
  // Requiring slash > 2 keeps a file directly under a drive root, such as "C:\x.conf", from trying
  // to make the root itself.
  if (slash != std::wstring::npos && slash > 2) {
    const std::string problem = makeFolders(wide.substr(0, slash));
    if (!problem.empty()) return problem;
  }
  // The text goes to a sibling file named after the process id, so two processes never write the
  // same temporary file. A rename then replaces the target, so readers see the old text or the new
  // text, never a partial one.
  const std::wstring temporary = wide + L"." + std::to_wstring(::GetCurrentProcessId()) + L".new";
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot write " + path + ": " + systemText(::GetLastError());
  const bool written = writeAll(file, text) && ::FlushFileBuffers(file) != 0;
  // The error is taken before CloseHandle, which may change it.
  const DWORD writeError = ::GetLastError();
  ::CloseHandle(file);
  if (!written) {
    ::DeleteFileW(temporary.c_str());
    return "cannot write " + path + ": " + systemText(writeError);
  }
  // MOVEFILE_WRITE_THROUGH returns only after the move is on disk. On failure the temporary file
  // is deleted and the old file stays as it was.
  if (::MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD renameError = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return "cannot replace " + path + ": " + systemText(renameError);
  }
  return {};
}

}  // namespace netvell
