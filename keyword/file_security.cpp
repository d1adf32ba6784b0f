/*
 * Decides, from a descriptor's owner and access entries, whether a setting file can be changed by
 * anyone but the administrators, and whether every user can read it. writableByOthers runs the
 * owner and allow-entry check on the file with the file's rights. It runs again on the folder with
 * the folder's rights only when the file passes, so at most one problem is reported.
 * fileUnreadableByUsers looks only at the file.
 */
#include "keyword/file_security.h"

namespace netvell {

namespace {

// Any one of these bits in a non-administrator's allow entry makes the file count as changeable.
constexpr std::uint32_t kFileWrites = access::kWriteData | access::kAppendData | access::kDelete |
                                      access::kWriteDac | access::kWriteOwner |
                                      access::kGenericAll | access::kGenericWrite;
// In the folder, making files is allowed: only what removes, replaces or opens up counts.
constexpr std::uint32_t kFolderWrites = access::kDeleteChild | access::kDelete |
                                        access::kWriteDac | access::kWriteOwner |
                                        access::kGenericAll;
// GenericAll grants reading too, so it counts here.
constexpr std::uint32_t kReads = access::kReadData | access::kGenericRead | access::kGenericAll;

bool administrator(Trustee trustee) {
  return trustee == Trustee::Administrators || trustee == Trustee::System ||
         trustee == Trustee::TrustedInstaller;
}

bool everyUser(Trustee trustee) {
  return trustee == Trustee::Users || trustee == Trustee::AuthenticatedUsers ||
         trustee == Trustee::Everyone;
}

std::string nameOf(Trustee trustee, const std::string& name) {
  if (!name.empty()) return name;
  switch (trustee) {
    case Trustee::Administrators:
      return "Administrators";
    case Trustee::System:
      return "SYSTEM";
    case Trustee::TrustedInstaller:
      return "TrustedInstaller";
    case Trustee::Users:
      return "Users";
    case Trustee::AuthenticatedUsers:
      return "Authenticated Users";
    case Trustee::Everyone:
      return "Everyone";
    case Trustee::CreatorOwner:
      return "CREATOR OWNER";
    case Trustee::Other:
      break;
  }
  return "another account";
}

std::string writableByOthers(const FileSecurity& security, const std::string& what,
                             std::uint32_t writes) {
  // Any owner but these two fails before the entries are read.
  if (security.owner != Trustee::Administrators && security.owner != Trustee::System) {
    return what + " belongs to " + nameOf(security.owner, security.ownerName) +
           ", not Administrators or SYSTEM";
  }
  if (!security.entries) return what + " has no access list, so everyone may change it";
  for (const AccessEntry& entry : *security.entries) {
    // Inherit-only and deny entries are skipped, and the first matching entry is named. For
    // example, Users allowed kWriteData on the file gives "the file may be changed by Users".
    if (entry.kind == AccessKind::Allow && !entry.inheritOnly && !administrator(entry.trustee) &&
        (entry.mask & writes) != 0) {
      return what + " may be changed by " + nameOf(entry.trustee, entry.name);
    }
  }
  return {};
}

}  // namespace

std::string fileWritableByOthers(const FileSecurity& file, const FileSecurity& folder) {
  std::string problem = writableByOthers(file, "the file", kFileWrites);
  if (problem.empty()) problem = writableByOthers(folder, "its folder", kFolderWrites);
  return problem;
}

std::string fileUnreadableByUsers(const FileSecurity& file) {
  // No access list at all lets everyone read, so the file passes.
  if (!file.entries) return {};
  bool allowed = false;
  for (const AccessEntry& entry : *file.entries) {
    if (entry.inheritOnly || !everyUser(entry.trustee) || (entry.mask & kReads) == 0) continue;
    // A deny entry ends the check wherever it stands, even after an allow. An allow only sets
    // `allowed`, so at least one is needed.
    if (entry.kind == AccessKind::Deny) {
      return "the file may not be read by " + nameOf(entry.trustee, entry.name);
    }
    allowed = true;
  }
  if (allowed) return {};
  return "the file cannot be read by Users";
}

}  // namespace netvell
