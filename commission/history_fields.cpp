/*
 * Formats a time as UTC text and fills in the fields every history entry shares from the run
 * context.
 */
#include "commission/history_fields.h"

#include <array>
#include <cstdio>

namespace netvell::commission {

// From the calendar of <chrono>, which both systems' libraries have (gmtime_r is POSIX's).
std::string utcTimeText(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Flooring, not rounding, drops the fraction, so 08:30:00.9 becomes 08:30:00. Flooring to days
  // also handles times before the epoch.
  const auto second = floor<seconds>(time);
  const auto day = floor<days>(second);
  const year_month_day date{day};
  // The remainder after the day's start gives the time of day.
  const hh_mm_ss clock{second - day};
  std::array<char, 40> text{};
  const int length = std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                   static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                                   static_cast<int>(clock.seconds().count()));
  // The length snprintf reports fits easily within the 40 bytes.
  return std::string(text.data(), static_cast<std::size_t>(length));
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
