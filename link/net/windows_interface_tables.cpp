/*
 * Reads the GetAdaptersAddresses and GetAdaptersInfo listings into byte buffers, retrying while
 * the listings grow, and walks their linked records into AdapterAddresses and AdapterInfo.
 * listInfo also reads a trimmed address listing of both families and matches records by adapter
 * name to fill in state and link type. Both return 0 or the system's code.
 */
#include "link/net/windows_interface_tables.h"

#include <algorithm>
#include <cstring>

#include "link/net/windows_text.h"

namespace netvell {

namespace {

// The system's listings grow between the size query and the read; a few tries are enough.
constexpr int kListingTries = 4;

// Turns one listed socket address into its text and, for IPv4, its network-order value; a null
// address gives an empty text.
ListedAddress listedAddress(const SOCKET_ADDRESS& address) {
  ListedAddress listed;
  if (address.lpSockaddr == nullptr) {
    return listed;
  }
  // Zero-filled so the text stays empty for another family or a failed inet_ntop.
  char text[INET6_ADDRSTRLEN] = {};
  if (address.lpSockaddr->sa_family == AF_INET) {
    const auto* inet = reinterpret_cast<const sockaddr_in*>(address.lpSockaddr);
    listed.isIpv4 = true;
    listed.ipv4 = inet->sin_addr.s_addr;
    inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text);
  } else if (address.lpSockaddr->sa_family == AF_INET6) {
    const auto* inet6 = reinterpret_cast<const sockaddr_in6*>(address.lpSockaddr);
    inet_ntop(AF_INET6, &inet6->sin6_addr, text, sizeof text);
  }
  listed.text = text;
  return listed;
}

// Counts a singly linked system list by following Next until null; a null head gives 0.
template <typename Item>
std::size_t countOf(const Item* first) {
  std::size_t count = 0;
  for (const Item* item = first; item != nullptr; item = item->Next) {
    ++count;
  }
  return count;
}

ULONG familyOf(ListingFamily family) {
  switch (family) {
    case ListingFamily::Inet:
      return AF_INET;
    case ListingFamily::Inet6:
      return AF_INET6;
    case ListingFamily::Unspecified:
      break;
  }
  return AF_UNSPEC;
}

// Calls `list(buffer, &size)` until the buffer is large enough: 0 with the listing in
// `buffer`, else the system's code.
template <typename List>
std::uint32_t readListing(std::vector<std::uint8_t>& buffer, List list) {
  // On overflow the listing call overwrites `size` with the size it needs, so the next try
  // allocates that much; for example, 16 KiB first, then the 23 KiB the system asked for.
  ULONG size = 16 * 1024;
  for (int attempt = 0; attempt < kListingTries; ++attempt) {
    buffer.assign(size, 0);
    const ULONG result = list(buffer.data(), &size);
    // Success or any other error ends the loop; only overflow retries, at most kListingTries
    // times.
    if (result != ERROR_BUFFER_OVERFLOW) {
      return result;
    }
  }
  return ERROR_BUFFER_OVERFLOW;
}

std::uint32_t readAddresses(ULONG family, ULONG flags, std::vector<std::uint8_t>& buffer) {
  return readListing(buffer, [&](std::uint8_t* data, ULONG* size) {
    return GetAdaptersAddresses(family, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(data), size);
  });
}

}  // namespace

AdapterAddresses adapterAddressesOf(const IP_ADAPTER_ADDRESSES& adapter) {
  AdapterAddresses result;
  result.length = adapter.Length;
  result.ifIndex = adapter.IfIndex;
  result.adapterName = adapter.AdapterName != nullptr ? adapter.AdapterName : "";
  result.friendlyName = adapter.FriendlyName != nullptr ? utf8FromWide(adapter.FriendlyName) : "";
  result.description = adapter.Description != nullptr ? utf8FromWide(adapter.Description) : "";
  if (result.description.empty()) {
    result.description = result.friendlyName;
  }
  result.dnsSuffix = adapter.DnsSuffix != nullptr ? utf8FromWide(adapter.DnsSuffix) : "";
  for (const IP_ADAPTER_UNICAST_ADDRESS* address = adapter.FirstUnicastAddress; address != nullptr;
       address = address->Next) {
    result.unicast.push_back(listedAddress(address->Address));
  }
  result.anycastCount = countOf(adapter.FirstAnycastAddress);
  result.multicastCount = countOf(adapter.FirstMulticastAddress);
  result.dnsServerCount = countOf(adapter.FirstDnsServerAddress);
  // PhysicalAddress holds at most 8 bytes, so a larger reported length is capped instead of read
  // past.
  const std::size_t physicalLength = std::min<std::size_t>(adapter.PhysicalAddressLength, 8);
  result.physicalAddress.assign(adapter.PhysicalAddress, adapter.PhysicalAddress + physicalLength);
  result.flags = adapter.Flags;
  result.mtu = adapter.Mtu;
  result.ifType = adapter.IfType;
  result.operStatus = static_cast<std::uint32_t>(adapter.OperStatus);
  result.ipv6IfIndex = adapter.Ipv6IfIndex;
  std::copy(std::begin(adapter.ZoneIndices), std::end(adapter.ZoneIndices), result.zoneIndices.begin());
  for (const IP_ADAPTER_PREFIX* prefix = adapter.FirstPrefix; prefix != nullptr; prefix = prefix->Next) {
    result.prefixes.push_back(listedAddress(prefix->Address));
  }
  return result;
}

AdapterInfo adapterInfoOf(const IP_ADAPTER_INFO& adapter, const IP_ADAPTER_ADDRESSES* addresses) {
  // Only the first entry of each address, mask and gateway list is taken.
  AdapterInfo info(adapter.AdapterName, adapter.Description, adapter.IpAddressList.IpAddress.String,
                   adapter.IpAddressList.IpMask.String, adapter.GatewayList.IpAddress.String);
  if (addresses != nullptr) {
    // Without a matching address record, up and broadcast keep the values AdapterInfo's
    // constructor gives.
    info.up = addresses->OperStatus == IfOperStatusUp;
    // PPP and tunnel interfaces count as unable to broadcast, and every other type as able.
    info.broadcast = addresses->IfType != IF_TYPE_PPP && addresses->IfType != IF_TYPE_TUNNEL;
  }
  return info;
}

std::uint32_t WindowsInterfaceTables::listAddresses(ListingFamily family, std::vector<AdapterAddresses>& adapters) {
  adapters.clear();
  std::vector<std::uint8_t> buffer;
  // GAA_FLAG_INCLUDE_PREFIX makes the system fill FirstPrefix, which adapterAddressesOf copies.
  if (const std::uint32_t code = readAddresses(familyOf(family), GAA_FLAG_INCLUDE_PREFIX, buffer); code != 0) {
    return code;
  }
  // The records are linked through Next inside `buffer`, so the buffer must outlive the walk.
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    adapters.push_back(adapterAddressesOf(*adapter));
  }
  return 0;
}

std::uint32_t WindowsInterfaceTables::listInfo(std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  std::vector<std::uint8_t> info;
  const std::uint32_t code = readListing(info, [](std::uint8_t* data, ULONG* size) {
    return GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(data), size);
  });
  if (code != 0) {
    return code;
  }
  // The state and type of each adapter, which the information listing lacks.
  std::vector<std::uint8_t> addresses;
  // Only names, state and type are needed here, so the lists this walk never reads are skipped.
  const ULONG skip = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // An empty address listing is no failure; each information record then goes unmatched.
  if (const std::uint32_t error = readAddresses(AF_UNSPEC, skip, addresses); error == ERROR_NO_DATA) {
    addresses.clear();
  } else if (error != 0) {
    return error;
  }
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(info.data()); adapter != nullptr;
       adapter = adapter->Next) {
    const IP_ADAPTER_ADDRESSES* same = nullptr;
    // A linear search by adapter name that stops at the first match; an empty buffer offers no
    // candidates.
    for (auto* other = addresses.empty() ? nullptr : reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(addresses.data());
         other != nullptr && same == nullptr; other = other->Next) {
      if (other->AdapterName != nullptr && std::strcmp(other->AdapterName, adapter->AdapterName) == 0) {
        same = other;
      }
    }
    adapters.push_back(adapterInfoOf(*adapter, same));
  }
  // An information listing without records is reported as kListingNoData, not as success.
  return adapters.empty() ? kListingNoData : 0;
}

}  // namespace netvell
