#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "commission/run_context.h"

namespace netvell::commission {

// The name of one check or run of a plan, for its report: "20261217T160409Z-3f9a1c", the UTC
// time it started (the context's clock now) and 24 random bits. Ids sort by time as text; two
// runs in the same second, on one machine or on two, share an id once in about sixteen million.
std::string newRunId(const RunContext& context);

// The id of a run that started at `start`, with the low 24 bits of `random`. Pure.
std::string runIdText(std::chrono::system_clock::time_point start, std::uint32_t random);

}  // namespace netvell::commission
