#include "commission/history_fields.h"

#include <unistd.h>

#include <array>
#include <ctime>

#include "commission/user_account.h"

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

std::string utcTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text.data(), length);
}

HistoryEntry historyEntryNow(const std::string& program) {
  HistoryEntry entry;
  entry.time = utcTimeText(std::chrono::system_clock::now());
  entry.user = userName();
  entry.host = hostName();
  entry.program = program;
  return entry;
}

}  // namespace netvell::commission
