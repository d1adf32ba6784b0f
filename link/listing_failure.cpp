/*
 * Builds the two report lines for a failed adapter listing: a headline with the code read as
 * signed, so 0xFFFFFFFF shows as -1, and a detail line that is the fixed no-data text, the
 * system's text after "\tError: ", or none.
 */
#include "link/listing_failure.h"

#include "link/net/interface_tables.h"

namespace netvell {

std::string listingFailureHeadline(std::uint32_t code) {
  // The classic listing printed the code through %d.
  return "Call to GetAdaptersAddresses failed with error: " +
         std::to_string(static_cast<std::int32_t>(code)) + "\n";
}

std::optional<std::string> listingFailureDetail(std::uint32_t code, SystemErrorText& errorText) {
  if (code == kListingNoData) {
    return "\tNo addresses were found for the requested parameters\n";
  }
  if (std::optional<std::string> systemText = errorText.describe(code)) {
    return "\tError: " + *systemText;
  }
  return std::nullopt;
}

}  // namespace netvell
