#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace netvell {

// A Windows file's or folder's security descriptor as far as the system setting cares: its
// owner and the entries of its access list. Pure: the Windows reader fills it from the system
// (windows_setting_file.cpp); the rules are tested anywhere.

// Whose entry (or owner) it is, by the well-known accounts the rules know.
enum class Trustee {
  Administrators,
  System,
  TrustedInstaller,
  Users,
  AuthenticatedUsers,
  Everyone,
  CreatorOwner,
  Other,  // any other account or group
};

enum class AccessKind { Allow, Deny };

// The access rights the rules look at, with the system's values.
namespace access {
inline constexpr std::uint32_t kReadData = 0x00000001;        // FILE_READ_DATA
inline constexpr std::uint32_t kWriteData = 0x00000002;       // FILE_WRITE_DATA, FILE_ADD_FILE
inline constexpr std::uint32_t kAppendData = 0x00000004;      // FILE_APPEND_DATA, FILE_ADD_SUBDIRECTORY
inline constexpr std::uint32_t kDeleteChild = 0x00000040;     // FILE_DELETE_CHILD
inline constexpr std::uint32_t kDelete = 0x00010000;          // DELETE
inline constexpr std::uint32_t kWriteDac = 0x00040000;        // WRITE_DAC
inline constexpr std::uint32_t kWriteOwner = 0x00080000;      // WRITE_OWNER
inline constexpr std::uint32_t kGenericAll = 0x10000000;      // GENERIC_ALL
inline constexpr std::uint32_t kGenericWrite = 0x40000000;    // GENERIC_WRITE
inline constexpr std::uint32_t kGenericRead = 0x80000000;     // GENERIC_READ
}  // namespace access

struct AccessEntry {
  Trustee trustee = Trustee::Other;
  std::string name;  // the account's name, for the texts
  AccessKind kind = AccessKind::Allow;
  std::uint32_t mask = 0;
  bool inheritOnly = false;  // applies to what is made inside, not to this object
};

struct FileSecurity {
  Trustee owner = Trustee::Other;
  std::string ownerName;
  // nullopt: no access list at all, which lets everyone do everything.
  std::optional<std::vector<AccessEntry>> entries;
};

// Empty when only the administrators can change the file: its owner is Administrators or
// SYSTEM, and nobody but Administrators, SYSTEM or TrustedInstaller is allowed a right that
// changes it (writing, appending, deleting it, changing its access list or owner) or, in its
// folder, one that removes or replaces it (deleting what is inside, deleting the folder,
// changing the folder's access list or owner). Users may make files in the folder: that is
// the default under %ProgramData%. Otherwise why not. Denying entries are not counted.
std::string fileWritableByOthers(const FileSecurity& file, const FileSecurity& folder);

// Empty when every user may read the file (Users, Authenticated Users or Everyone are allowed
// to read it and none of them is denied it); else why not. Every account passes through the
// folders by default, so only the file counts.
std::string fileUnreadableByUsers(const FileSecurity& file);

}  // namespace netvell
