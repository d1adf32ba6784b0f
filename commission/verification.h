#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "commission/device_field.h"
#include "commission/row_status.h"
#include "link/net/clock.h"

namespace netvell::commission {

// In the detail of a device whose MAC-ID answered from several addresses in one round: an
// answer from its new address then confirms nothing, and the front ends say so.
inline constexpr std::string_view kSeveralHostsAnswer = "more than one host answers for its MAC-ID";

// A device that was sent new settings.
struct Move {
  MacId mac{};
  std::uint32_t from = 0;  // the address it answered from before
  std::uint32_t to = 0;    // the address it was given
};

struct VerifyLimits {
  std::chrono::milliseconds bound{15000};  // how long to look for the devices at all
  std::chrono::milliseconds round{1000};   // one query, then this long for its answers
};

// Queries the segment again and again until every device answered from its new address or
// the bound has passed on `clock`. A device given the address it had must show that it
// restarted: a round without its answer, then its answer there. Each move ends Confirmed;
// NotRestarted when it kept the address and answered in every round; StillAtOldAddress when it
// answered, but only from elsewhere; NotSeen when it did not answer at all; Written (not
// verified, the detail says why) when a query could not be sent or `stop` was asked for. An
// answer from the new address confirms only when no other address answered with the MAC-ID in
// the same round: where one did, more than one host claims it, and the move is never confirmed
// (StillAtOldAddress when one of them was its old address, else NotSeen; the detail names
// every address of that round). Only status and detail of the outcomes are set. `confirmed` is called with a move's index as soon as it is
// confirmed, on the calling thread.
std::vector<RowOutcome> verifyMoves(DeviceField& field, Clock& clock, const std::vector<Move>& moves,
                                    VerifyLimits limits, std::stop_token stop,
                                    const std::function<void(std::size_t)>& confirmed = {});

}  // namespace netvell::commission
