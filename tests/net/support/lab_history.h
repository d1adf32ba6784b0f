#pragma once

// The history that the programs a test starts in its lab append to: their state folder is
// the lab's "state" (XDG_STATE_HOME).
#include <fstream>
#include <string>
#include <vector>

#include "commission/history.h"
#include "commission/linux_history_file.h"
#include "tests/net/support/netns_lab.h"

namespace netvell::testing {

inline std::string labHistoryPath(NetnsLab& lab) { return lab.path("state/netvell/history.jsonl"); }

// Its lines as written.
inline std::vector<std::string> labHistoryLines(NetnsLab& lab) {
  std::ifstream file(labHistoryPath(lab));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Its entries as the program reads them: one per device and run.
inline std::vector<commission::HistoryEntry> labHistory(NetnsLab& lab) {
  return commission::readHistory(labHistoryPath(lab)).entries;
}

}  // namespace netvell::testing
