#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "keyword/setting_file.h"

namespace netvell {

struct KeywordCommandIo {
  int inputFd;   // where keywords are read from
  int promptFd;  // where prompts go when the input is a terminal
  std::ostream& out;
  std::ostream& err;
  SettingFiles files;
};

// netvell-keyword: sets or checks the Advanced Mode keyword. `arguments` leaves out the
// program name. Exit status: 0 done (or the keyword matches), 1 failed (or it does not
// match), 2 bad arguments.
int RunKeywordCommand(const std::vector<std::string>& arguments, KeywordCommandIo io);

}  // namespace netvell
