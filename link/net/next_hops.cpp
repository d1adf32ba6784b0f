/*
 * Turns the looked-up first hop toward a device into the refusal shown to the user; an on-link hop
 * yields none, so records may be sent.
 */
#include "link/net/next_hops.h"

#include "link/net/address_text.h"

namespace netvell {

std::optional<std::string> offLinkRefusalText(NetAddress device, const NextHop& hop) {
  const std::string address = inetNtoa(device);
  switch (hop.kind) {
    case NextHop::Kind::OnLink:
      return std::nullopt;
    case NextHop::Kind::Gateway:
      return "No record was sent: the device at " + address + " lies outside the adapter's subnets, and the " +
             "system would hand its records to the gateway " + inetNtoa(hop.gateway) +
             " instead of the device. Give the adapter an address in the device's subnet and try again.";
    case NextHop::Kind::Unknown:
      break;
  }
  // Unknown breaks out of the switch to here, so the error code the lookup kept is the only detail
  // the user gets.
  return "No record was sent: the way to the device at " + address + " could not be looked up (error " +
         std::to_string(hop.errorCode) + ").";
}

}  // namespace netvell
