#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "link/net/interface_tables.h"
#include "link/network_adapter.h"

namespace netvell {

// The record of the first listed adapter whose friendly name equals `friendlyName` byte for
// byte; none when the name is empty or no listed adapter carries it. The name alone decides:
// no adapter is passed over for its type or status. The record's details are `detailsHeader`
// followed by that adapter's diagnostic walk, and it keeps the adapter's interface index, to
// which the link's sockets are tied.
std::optional<NetworkAdapter> findAdapter(const std::vector<AdapterAddresses>& listing,
                                          std::string_view friendlyName,
                                          std::string_view detailsHeader);

}  // namespace netvell
