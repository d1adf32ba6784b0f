/*
 * Builds run ids from a UTC start time and random bits.
 */
#include "commission/run_id.h"

#include <cstdio>
#include <random>

namespace netvell::commission {

std::string runIdText(std::chrono::system_clock::time_point start, std::uint32_t random) {
  using namespace std::chrono;
  // Splits the time into the UTC calendar day and the whole seconds since midnight; 16:04:09.7
  // gives 16, 4 and 9.
  const auto day = floor<days>(start);
  const year_month_day date(day);
  const hh_mm_ss time(floor<seconds>(start - day));
  char text[32];
  // %06x zero-pads the low 24 bits to six hex digits, so 0x3f9a1c stays "3f9a1c" and 0x1c becomes
  // "00001c".
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ-%06x", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<unsigned>(random & 0xFFFFFFu));
  return text;
}

std::string newRunId(const RunContext& context) {
  // A new random_device for each id; only one 32-bit draw is taken from it.
  std::random_device device;
  return runIdText(context.now(), device());
}

}  // namespace netvell::commission
