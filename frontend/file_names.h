#pragma once

#include <string>
#include <string_view>

namespace netvell::frontend {

// The names Save plan and Export report suggest, and the extension a chosen name gets.

// The computer's local calendar time, as the front end reads it.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// "site-2026-12-17.csv": a plan is of a site and a day.
std::string suggestedPlanName(const LocalTime& now);
// "report-2026-12-17-1412.json": a report is of one run.
std::string suggestedReportName(const LocalTime& now);

// `path` with `extension` (".csv") added when its file name has none: no dot after its first
// character. A name with an extension of its own keeps it.
std::string withExtension(std::string_view path, std::string_view extension);

}  // namespace netvell::frontend
