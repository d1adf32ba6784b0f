#include "commission/history_fields.h"

#include <array>
#include <ctime>

namespace netvell::commission {

std::string utcTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text.data(), length);
}

HistoryEntry historyEntryNow(const RunContext& context, const std::string& program) {
  HistoryEntry entry;
  entry.time = utcTimeText(context.now());
  entry.user = context.user;
  entry.host = context.host;
  entry.program = program;
  return entry;
}

}  // namespace netvell::commission
