#pragma once

#include <string>

namespace netvell::frontend {

// The names Save plan and Export report suggest.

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

}  // namespace netvell::frontend
