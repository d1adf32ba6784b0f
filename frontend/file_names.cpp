/*
 * Builds the suggested save names from a local time, each part zero-padded to a fixed width.
 */
#include "frontend/file_names.h"

#include <cstdio>

namespace netvell::frontend {

std::string suggestedPlanName(const LocalTime& now) {
  char name[48];
  // If a field prints wider than its width, snprintf cuts the name at the buffer's end rather than
  // writing past it.
  std::snprintf(name, sizeof name, "site-%04d-%02d-%02d.csv", now.year, now.month, now.day);
  return name;
}

std::string suggestedReportName(const LocalTime& now) {
  char name[48];
  std::snprintf(name, sizeof name, "report-%04d-%02d-%02d-%02d%02d.json", now.year, now.month, now.day, now.hour,
                now.minute);
  return name;
}

}  // namespace netvell::frontend
