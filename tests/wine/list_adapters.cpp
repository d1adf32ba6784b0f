// netvell-wine-adapters.exe: every adapter wine's server reports, one line each: its friendly
// name and IPv4 addresses. The wine tests run it first in each namespace, before anything is
// sent, to prove that the server answering for the prefix lives in that namespace. It lists what
// the system reports, unfiltered, so that no filter of the program under test can hide a leak.
#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <vector>

int main() {
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) {
    std::fprintf(stderr, "GetAdaptersAddresses failed: %lu\n", result);
    return 1;
  }
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    char name[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, adapter->FriendlyName, -1, name, sizeof name - 1, nullptr, nullptr);
    std::printf("%s", name);
    for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* address = reinterpret_cast<const sockaddr_in*>(unicast->Address.lpSockaddr);
      inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
      std::printf(" %s", text);
    }
    std::printf("\n");
  }
  return 0;
}
