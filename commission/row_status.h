#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/datagrams.h"

namespace netvell::commission {

// Where one plan row stands. Values; only the front ends turn them into words.
enum class RowStatus {
  Pending,            // not decided yet: the run ended before it reached this row
  Ready,              // found, its new address free
  InPlace,            // the device answers at the row's address already; left alone unless rewritten
  NotFound,           // no device with the row's MAC-ID answered the query
  Conflict,           // another host holds the new address, the probe could not tell, two
                      // devices answer with the MAC-ID, or the device answers from where no
                      // record can reach it
  Invalid,            // the row breaks a rule of the plan
  WriteFailed,        // a setup record could not be sent
  Written,            // both records went out; not verified
  Confirmed,          // after its restart the device answered from its new address
  NotRestarted,       // rewritten at the address it had, and it never went quiet: no sign
                      // that it restarted with its new settings
  StillAtOldAddress,  // the device answered, but still from the address it had
  NotSeen,            // the device did not answer within the verification bound
};

// "ready", "not-found", "still-at-old-address", ...: the words of the command line and of files.
std::string rowStatusWord(RowStatus status);
std::optional<RowStatus> rowStatusFromWord(const std::string& word);

struct RowOutcome {
  RowStatus status = RowStatus::Pending;
  std::optional<std::string> foundAt;  // the address the device answered the first query from
  std::optional<MacId> holder;         // for a conflict: the holder's MAC address, where known
  std::string detail;                  // a short explanation for people; may be empty
  bool record0Only = false;            // WriteFailed after Setup-Record0 went out
};

// How many outcomes have each status, in the order of the statuses; a status that no outcome
// has is left out.
std::vector<std::pair<RowStatus, std::size_t>> statusCounts(const std::vector<RowOutcome>& outcomes);

}  // namespace netvell::commission
