// The network check's facts on Windows: the IP helper's adapter, route and UDP tables, read
// without privilege. Windows has no reverse-path filter, and any program may send echo
// requests through the ICMP helper, so neither is a fact here.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <memory>

#include "link/datagrams.h"
#include "link/net/windows_error_text.h"
#include "link/net/windows_text.h"
#include "netcheck/network_facts.h"
#include "netcheck/table_row_facts.h"

namespace netvell::netcheck {

namespace {

static_assert(rownum::kTypeEthernet == IF_TYPE_ETHERNET_CSMACD && rownum::kTypePpp == IF_TYPE_PPP &&
              rownum::kTypeLoopback == IF_TYPE_SOFTWARE_LOOPBACK && rownum::kTypeWireless == IF_TYPE_IEEE80211 &&
              rownum::kTypeTunnel == IF_TYPE_TUNNEL);
static_assert(rownum::kOperUp == IfOperStatusUp && rownum::kOperDown == IfOperStatusDown &&
              rownum::kOperTesting == IfOperStatusTesting && rownum::kOperUnknown == IfOperStatusUnknown &&
              rownum::kOperDormant == IfOperStatusDormant && rownum::kOperNotPresent == IfOperStatusNotPresent &&
              rownum::kOperLowerLayerDown == IfOperStatusLowerLayerDown);

// The listings grow between the size query and the read; a few tries are enough.
constexpr int kListingTries = 4;

// 0 with the IPv4 adapters in `rows`, else the system's code.
DWORD readAdapters(std::vector<AdapterRow>& rows) {
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  std::vector<std::uint8_t> buffer;
  ULONG size = 16 * 1024;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < kListingTries && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.assign(size, 0);
    result = GetAdaptersAddresses(AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()),
                                  &size);
  }
  if (result == ERROR_NO_DATA) {
    return 0;
  }
  if (result != ERROR_SUCCESS) {
    return result;
  }
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    AdapterRow row;
    row.index = adapter->IfIndex;
    row.name = adapter->AdapterName != nullptr ? adapter->AdapterName : "";
    row.friendlyName = adapter->FriendlyName != nullptr ? utf8FromWide(adapter->FriendlyName) : "";
    row.ifType = adapter->IfType;
    row.operStatus = static_cast<std::uint32_t>(adapter->OperStatus);
    for (const IP_ADAPTER_UNICAST_ADDRESS* address = adapter->FirstUnicastAddress; address != nullptr;
         address = address->Next) {
      const sockaddr* socketAddress = address->Address.lpSockaddr;
      if (socketAddress != nullptr && socketAddress->sa_family == AF_INET) {
        const auto* inet = reinterpret_cast<const sockaddr_in*>(socketAddress);
        row.addresses.push_back(Ipv4Prefix{inet->sin_addr.s_addr, address->OnLinkPrefixLength});
      }
    }
    rows.push_back(std::move(row));
  }
  return 0;
}

DWORD readRoutes(std::vector<RouteRow>& rows) {
  MIB_IPFORWARD_TABLE2* table = nullptr;
  if (const DWORD result = GetIpForwardTable2(AF_INET, &table); result != NO_ERROR) {
    return result;
  }
  const std::unique_ptr<MIB_IPFORWARD_TABLE2, decltype(&FreeMibTable)> owned(table, &FreeMibTable);
  for (ULONG i = 0; i < table->NumEntries; ++i) {
    const MIB_IPFORWARD_ROW2& route = table->Table[i];
    rows.push_back(RouteRow{Ipv4Prefix{route.DestinationPrefix.Prefix.Ipv4.sin_addr.s_addr,
                                       route.DestinationPrefix.PrefixLength},
                            route.InterfaceIndex, route.NextHop.Ipv4.sin_addr.s_addr, route.Metric});
  }
  return NO_ERROR;
}

// None when the table could not be read.
std::optional<std::vector<UdpRow>> readUdpRows() {
  std::vector<std::uint8_t> buffer;
  DWORD size = 16 * 1024;
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; attempt < kListingTries && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.assign(size, 0);
    result = GetExtendedUdpTable(buffer.data(), &size, FALSE, AF_INET, UDP_TABLE_OWNER_PID, 0);
  }
  if (result != NO_ERROR) {
    return std::nullopt;
  }
  const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(buffer.data());
  std::vector<UdpRow> rows;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_UDPROW_OWNER_PID& row = table->table[i];
    rows.push_back(UdpRow{row.dwLocalAddr, ntohs(static_cast<u_short>(row.dwLocalPort)), row.dwOwningPid});
  }
  return rows;
}

// The process's program name; empty where the system refuses (services of other accounts, the
// system process).
std::string processName(std::uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) {
    return {};
  }
  wchar_t path[MAX_PATH * 2] = {};
  DWORD length = static_cast<DWORD>(std::size(path));
  const BOOL read = QueryFullProcessImageNameW(process, 0, path, &length);
  CloseHandle(process);
  return read ? processNameOfImage(utf8FromWide(std::wstring_view(path, length))) : std::string();
}

}  // namespace

NetworkFacts gatherNetworkFacts() {
  NetworkFacts facts;
  facts.reversePath.exists = false;
  facts.echo.restricted = false;
  std::vector<AdapterRow> adapters;
  std::vector<RouteRow> routes;
  DWORD error = readAdapters(adapters);
  if (error == 0) {
    error = readRoutes(routes);
  }
  facts.tablesError = static_cast<int>(error);
  if (error == 0) {
    facts.tables = snapshotOfRows(adapters, routes);
  }
  // Only IPv4 sockets: an IPv6 socket takes IPv4 datagrams on Windows only when its program made
  // it dual-stack, which the table does not say.
  if (std::optional<std::vector<UdpRow>> rows = readUdpRows()) {
    facts.portSockets = portSocketsOfRows(*rows, kDevicePort, GetCurrentProcessId(), processName);
  }
  return facts;
}

std::vector<AdapterInfo> offeredAdapters(const InterfaceSnapshot& tables) { return offeredOfRows(tables); }

SystemErrorText& factsErrorText() {
  static WindowsErrorText text;
  return text;
}

}  // namespace netvell::netcheck
