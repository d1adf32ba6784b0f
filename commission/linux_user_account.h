#pragma once

#include <optional>
#include <string>

namespace netvell::commission {

struct UserAccount {
  std::string name;
  std::string home;
};

// The real user's entry in the account database, or nothing when it has none. Any thread.
std::optional<UserAccount> realUserAccount();

}  // namespace netvell::commission
