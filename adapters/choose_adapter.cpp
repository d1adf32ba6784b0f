#include "adapters/choose_adapter.h"

#include <optional>
#include <string>

#include "link/listing_failure.h"

namespace netvell {

namespace {

constexpr int kNone = -1;

// Entries of the address listing carry no addresses until they are offered in a question.
void listCandidates(std::vector<AdapterCandidate>& adapters,
                    const std::vector<AdapterAddresses>& listing) {
  for (const AdapterAddresses& listed : listing) {
    adapters.push_back(
        AdapterCandidate{listed.adapterName, listed.friendlyName, listed.description, {}, {}, {}});
  }
}

std::optional<std::size_t> findCandidate(const std::vector<AdapterCandidate>& adapters,
                                         const std::string& adapterName) {
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    if (adapters[i].adapterId == adapterName) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

bool carriesQuery(const AdapterInfo& info) { return info.up && info.broadcast && info.portOf.empty(); }

int ChooseAdapter(std::vector<AdapterCandidate>& adapters, ChoicePorts ports) {
  adapters.clear();

  std::vector<AdapterAddresses> listing;
  const std::uint32_t code = ports.tables.listAddresses(ListingFamily::Inet, listing);
  if (code == 0) {
    listCandidates(adapters, listing);
  } else if (const std::optional<std::string> detail =
                 listingFailureDetail(code, ports.errorText)) {
    ports.boxes.show(listingFailureHeadline(code) + *detail, BoxType::Warning);
    // Without any address the questions can still be asked; any other failure ends here.
    if (code != kListingNoData) {
      return kNone;
    }
  }

  // One adapter besides loopback is enough to ask; without one the user hears why nothing
  // happens rather than nothing at all.
  std::vector<AdapterInfo> offered;
  const bool listed = ports.tables.listInfo(offered) == 0;
  std::erase_if(offered, [](const AdapterInfo& info) { return !carriesQuery(info); });
  if (!listed || offered.empty()) {
    ports.boxes.show("Network-adapter not found!", BoxType::Warning);
    return kNone;
  }

  for (const AdapterInfo& info : offered) {
    const std::optional<std::size_t> index = findCandidate(adapters, info.adapterName);
    OfferedAdapter offer{std::nullopt, info.description, info.ipAddress, info.ipMask, info.gateway};
    if (index) {
      AdapterCandidate& candidate = adapters[*index];
      candidate.ipAddress = info.ipAddress;
      candidate.ipMask = info.ipMask;
      candidate.gateway = info.gateway;
      offer.friendlyName = candidate.friendlyName;
    }
    if (ports.question.offer(offer)) {
      return index ? static_cast<int>(*index) : kNone;
    }
  }
  ports.boxes.show("Abort: No proper network-adapters found!", BoxType::Warning);
  return kNone;
}

}  // namespace netvell
