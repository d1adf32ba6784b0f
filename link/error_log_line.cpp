/*
 * Joins the log into one line by turning each line feed into a blank and dropping trailing blanks:
 * "a\nb\n" becomes "a b".
 */
#include "link/error_log_line.h"

#include <algorithm>

namespace netvell {

std::string errorLogLine(std::string log) {
  std::replace(log.begin(), log.end(), '\n', ' ');
  while (!log.empty() && log.back() == ' ') log.pop_back();
  return log;
}

}  // namespace netvell
