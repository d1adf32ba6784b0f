#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/net/system_error_text.h"

namespace netvell {

// The first line that reports a failed address listing with its code.
std::string listingFailureHeadline(std::uint32_t code);

// The line that explains the code: the no-data line for kListingNoData, otherwise the
// system's text for the code, or none when the system has no text for it.
std::optional<std::string> listingFailureDetail(std::uint32_t code, SystemErrorText& errorText);

}  // namespace netvell
