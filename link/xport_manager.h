#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/device_entry.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"
#include "link/net/next_hops.h"
#include "link/net/notification_window.h"
#include "link/net/socket_layer.h"
#include "link/net/system_error_text.h"
#include "link/network_adapter.h"

namespace netvell {

// The platform services the device link works through.
struct LinkPorts {
  SocketLayer& sockets;
  Clock& clock;
  InterfaceTables& tables;
  SystemErrorText& errorText;
  NextHops* nextHops = nullptr;  // none: records are not checked for a gateway on the way
};

// The IP version resolveAdapter is asked for.
inline constexpr int kIpVersion4 = 4;

// The one object through which the program reaches the devices: the two UDP sockets, the
// device table, the adapter the link works on, the configuration values and two logs.
//
// Threads: the owning (dialog) thread constructs it, runs onSocketNotification and the Assign
// command's calls; setup workers run findDevice and sendToClient on their own threads. One
// mutex guards every member and both socket handles; it is never held across a pause or a
// call into another port that may wait for the owning thread.
class XportManager {
 public:
  // The device table keeps the first answers to a query, up to this many; a flood of answers
  // beyond it is counted, so that neither memory nor the work on the table grows without bound.
  static constexpr std::size_t kDeviceTableLimit = 65536;

  explicit XportManager(LinkPorts ports);
  XportManager(const XportManager&) = delete;
  XportManager& operator=(const XportManager&) = delete;

  // The process-wide instance on this platform's ports, created on first use, never destroyed.
  static XportManager& instance();

  void readConfiguration();
  int openBroadcastSocket(std::uint16_t portNumber);
  int openUnicastSocket(std::uint16_t portNumber);
  int broadcastToClients(const std::uint8_t* data, std::size_t length);
  int discoverDevices();
  int sendToClient(std::string ipText, const std::uint8_t* data, std::size_t length);
  // Why records for the device at `ipText` must not be sent through the adapter: the system
  // would hand them to a gateway rather than the device (Windows routes an address outside the
  // adapter's subnets so), or the way there is unknown. None when they go onto the link.
  std::optional<std::string> offLinkRefusal(const std::string& ipText);
  int onSocketNotification(std::uintptr_t wParam, std::uint32_t lParam);
  void addDevice(const std::uint8_t* reply, NetAddress senderAddress);
  // `foundAddress`, when given, receives the address found by this very lookup, so that a
  // worker never sends to an address that another worker's lookup wrote meanwhile.
  // `otherAddresses`, when given, receives the further addresses the MAC-ID answered from, each
  // once, in the order they answered (empty when it answered from one address, or not at all).
  int findDevice(const std::uint8_t* mac, std::string* foundAddress = nullptr,
                 std::vector<std::string>* otherAddresses = nullptr);
  std::string takeErrorLog();
  void closeSockets();
  int resolveAdapter(int ipVersion);  // kIpVersion4: the only version the devices speak

  std::string getTraceLog() const;
  std::string getErrorLog() const;
  std::uint16_t getPort() const;
  NetworkAdapter getAdapter() const;
  std::vector<DeviceEntry> getDevices() const;
  // Answers to the last query that came after the table was full, and were not kept.
  std::size_t getAnswersNotKept() const;
  NotificationWindow* getWindow() const;
  void setWindow(NotificationWindow* notificationWindow);
  std::string getNicFriendlyName() const;
  void setNicFriendlyName(std::string name);
  std::string getTargetAddress() const;
  std::map<std::string, std::string> getSettings() const;
  // The value of a configuration key; a missing key reads (and is entered) as the empty text.
  std::string settingValue(const std::string& key);

 private:
  // The set-up shared by both sockets; `socket` is the member handle it fills.
  int openSocket(SocketHandle& socket, std::uint16_t portNumber, bool forBroadcast);
  void closeSocketLocked(SocketHandle& socket);
  // Enters an answer, unless its MAC-ID is none that a device can have.
  void appendDevice(const std::uint8_t* reply, NetAddress senderAddress);
  // One datagram from the broadcast or the unicast socket, logged, then the pause after it.
  int sendAndPause(bool broadcast, NetAddress destination, const std::uint8_t* data,
                   std::size_t length);

  LinkPorts ports_;
  mutable std::mutex mutex_;

  std::string traceLog;
  std::string errorLog;
  std::uint16_t port;
  NetworkAdapter adapter;
  std::vector<DeviceEntry> devices;
  std::size_t answersNotKept = 0;
  NotificationWindow* window = nullptr;
  std::string nicFriendlyName;
  std::string targetAddress;
  std::map<std::string, std::string> settings;

  // Held by the instance rather than once per process, so that tests can own a manager each.
  SocketHandle broadcastSocket = kInvalidSocket;
  SocketHandle unicastSocket = kInvalidSocket;
};

}  // namespace netvell
