/*
 * Looks up the real user's name and home folder in the account database with the reentrant
 * getpwuid_r.
 */
#include "commission/linux_user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace netvell::commission {

std::optional<UserAccount> realUserAccount() {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it sets no limit, and 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd account{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return UserAccount{found->pw_name != nullptr ? found->pw_name : "", found->pw_dir != nullptr ? found->pw_dir : ""};
}

}  // namespace netvell::commission
