#include "frontend/file_names.h"

#include <cstdio>

namespace netvell::frontend {

std::string suggestedPlanName(const LocalTime& now) {
  char name[48];
  std::snprintf(name, sizeof name, "site-%04d-%02d-%02d.csv", now.year, now.month, now.day);
  return name;
}

std::string suggestedReportName(const LocalTime& now) {
  char name[48];
  std::snprintf(name, sizeof name, "report-%04d-%02d-%02d-%02d%02d.json", now.year, now.month, now.day, now.hour,
                now.minute);
  return name;
}

std::string withExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (fileName.empty() || (dot != std::string_view::npos && dot > 0)) return std::string(path);
  return std::string(path) + std::string(extension);
}

}  // namespace netvell::frontend
