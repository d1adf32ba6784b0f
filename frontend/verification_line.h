#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "commission/row_status.h"
#include "link/datagrams.h"

namespace netvell::frontend {

// The single road's status line after "Settings well done!": the device looked for at its new
// address, as `assign --verify` does. Addresses as the form gives them.
struct LookedFor {
  MacId mac{};
  std::uint32_t from = 0;  // where it answered before its records
  std::uint32_t to = 0;    // the address it was given
  std::chrono::milliseconds bound{0};
};

// "Looking for 00-20-4A-00-10-05 at 10.77.1.60 …"
std::string lookingForText(const LookedFor& device);

// "00-20-4A-00-10-05 answers at 10.77.1.60", "00-20-4A-00-10-05 still answers at its old
// address 10.77.1.101", "00-20-4A-00-10-05 not seen within 15 s"; for the other endings
// (not restarted, not verified) the MAC-ID and the outcome's detail.
std::string verificationLineText(const LookedFor& device, const commission::RowOutcome& outcome);

}  // namespace netvell::frontend
