/*
 * Words the verification line for a single device: first what is looked for, then how the search
 * ended. The words come from the device's MAC-ID, addresses and bound, and from the row outcome's
 * status and detail.
 */
#include "frontend/verification_line.h"

#include "commission/address_range.h"
#include "commission/verification.h"
#include "link/mac_text.h"

namespace netvell::frontend {

std::string lookingForText(const LookedFor& device) {
  return "Looking for " + macIdText(device.mac) + " at " + commission::dottedAddress(device.to) + " …";
}

std::string verificationLineText(const LookedFor& device, const commission::RowOutcome& outcome) {
  const std::string mac = macIdText(device.mac);
  // Several hosts answering for the MAC-ID is what the line must say, not where one of them was.
  if (outcome.detail.find(commission::kSeveralHostsAnswer) != std::string::npos) return mac + ": " + outcome.detail;
  switch (outcome.status) {
    case commission::RowStatus::Confirmed:
      return mac + " answers at " + commission::dottedAddress(device.to);
    case commission::RowStatus::StillAtOldAddress:
      return mac + " still answers at its old address " + commission::dottedAddress(device.from);
    case commission::RowStatus::NotSeen: {
      // The bound is truncated to whole seconds: a bound of 15500 ms reads as 15 s.
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(device.bound).count();
      return mac + " not seen within " + std::to_string(seconds) + " s";
    }
    default:
      // Other statuses, such as not restarted, show the outcome's own detail after the MAC-ID.
      return mac + ": " + outcome.detail;
  }
}

}  // namespace netvell::frontend
