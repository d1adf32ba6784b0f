#include "commission/linux_run_context.h"

#include <unistd.h>

#include <array>

#include "commission/linux_user_account.h"

namespace netvell::commission {

namespace {

// The real user's account name, else the uid as a number.
std::string userName() {
  const auto account = realUserAccount();
  return account && !account->name.empty() ? account->name : std::to_string(::getuid());
}

std::string hostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return "";
  return name.data();
}

}  // namespace

RunContext linuxRunContext() {
  return RunContext{userName(), hostName(), [] { return std::chrono::system_clock::now(); }};
}

}  // namespace netvell::commission
