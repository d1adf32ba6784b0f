/*
 * Runs the device link. The manager owns the broadcast and unicast UDP sockets, which the first
 * send on each opens, and fills the device table from the discovery answers that the notification
 * window reports. It also answers lookups by MAC-ID from that table. Every member is read and
 * written under mutex_, except the port, which only the constructor sets; a send releases the lock
 * before its pause, and the trace and error logs collect what happened for callers to read or
 * take.
 */
#include "link/xport_manager.h"

#include <algorithm>

#include "link/configuration.h"
#include "link/net/address_text.h"

namespace netvell {

namespace {

// Slept after each send with the lock already released, so other threads can use the manager
// meanwhile.
constexpr std::chrono::milliseconds kPauseAfterSend{500};

std::string withCode(const char* prefix, std::uint32_t code) {
  return prefix + std::to_string(code) + "\n";
}

}  // namespace

XportManager::XportManager(LinkPorts ports) : ports_(ports), port(kDevicePort) {
  // A missing configuration file leaves only a line in the error log; construction still succeeds.
  readConfiguration();
}

void XportManager::readConfiguration() {
  // The file in the working folder.
  const std::optional<std::string> text = readConfigurationFile(kConfigurationFileName);
  std::lock_guard lock(mutex_);
  if (!text) {
    errorLog += "Unable to open configuration file: \"Netvell.config\"\n";
    return;
  }
  for (auto& [key, value] : parseConfiguration(*text)) {
    // A key already present, from earlier in this listing or from an earlier call, keeps its
    // value.
    settings.try_emplace(key, value);
  }
}

int XportManager::openBroadcastSocket(std::uint16_t portNumber) {
  std::lock_guard lock(mutex_);
  return openSocket(broadcastSocket, portNumber, true);
}

int XportManager::openUnicastSocket(std::uint16_t portNumber) {
  std::lock_guard lock(mutex_);
  return openSocket(unicastSocket, portNumber, false);
}

int XportManager::openSocket(SocketHandle& socket, std::uint16_t portNumber, bool forBroadcast) {
  // An open socket is reused as it is; callers hold mutex_ around this call.
  if (socket != kInvalidSocket) {
    return 1;
  }
  SocketLayer& sockets = ports_.sockets;
  const SocketHandle created = sockets.createUdpSocket();
  if (created == kInvalidSocket) {
    errorLog += "Error in creating socket\n";
    return 0;
  }
  // Each failed step after creation logs the socket layer's error code to the trace log, not the
  // error log, and closes the half-made socket, so the member handle stays invalid.
  const auto giveUp = [&](const char* text) {
    traceLog += withCode(text, sockets.lastErrorCode());
    sockets.closeSocket(created);
    return 0;
  };
  if (!sockets.enableReuseAddress(created)) {
    return giveUp("setsockopt SO_REUSEADDR failed with error: ");
  }
  if (forBroadcast && !sockets.enableBroadcast(created)) {
    return giveUp("setsockopt SO_BROADCAST failed with error: ");
  }
  // Records and answers belong to the adapter the user confirmed; a socket that cannot be tied
  // to it is no socket of this link.
  if (!sockets.pinToInterface(created, adapter.getInterfaceIndex())) {
    return giveUp("setsockopt IP_UNICAST_IF failed with error: ");
  }
  if (!sockets.bindTo(created, inetAddr(adapter.getIpAddress()), portNumber)) {
    return giveUp("bind failed with error: ");
  }
  // Read notifications for this socket go to the window set at this moment.
  sockets.notifyReadable(created, window);
  // The member is set only once every step has worked, so after a failed open the next send tries
  // again from the start.
  socket = created;
  return 1;
}

int XportManager::broadcastToClients(const std::uint8_t* data, std::size_t length) {
  return sendAndPause(true, kLimitedBroadcast, data, length);
}

int XportManager::discoverDevices() {
  return broadcastToClients(kDiscoveryQuery.data(), kDiscoveryQuery.size());
}

int XportManager::sendToClient(std::string ipText, const std::uint8_t* data, std::size_t length) {
  return sendAndPause(false, inetAddr(ipText), data, length);
}

std::optional<std::string> XportManager::offLinkRefusal(const std::string& ipText) {
  if (ports_.nextHops == nullptr) {
    return std::nullopt;
  }
  const NetworkAdapter through = getAdapter();
  const NetAddress device = inetAddr(ipText);
  return offLinkRefusalText(
      device, ports_.nextHops->nextHop(device, through.getInterfaceIndex(), inetAddr(through.getIpAddress())));
}

int XportManager::sendAndPause(bool broadcast, NetAddress destination, const std::uint8_t* data,
                               std::size_t length) {
  struct Texts {
    const char* failed;
    const char* cutShort;
    const char* done;
  };
  static constexpr Texts kBroadcastTexts{"Error broadcasting to the clients\n",
                                         "Not all data broadcasted to the clients\n",
                                         "Broadcasting is done\n"};
  static constexpr Texts kUnicastTexts{"Error send message to the clients\n",
                                       "Not all data sent to the clients\n", "sending is done\n"};
  const Texts& texts = broadcast ? kBroadcastTexts : kUnicastTexts;
  bool sent = false;
  {
    std::lock_guard lock(mutex_);
    SocketHandle& socket = broadcast ? broadcastSocket : unicastSocket;
    // Without an adapter address, or if the socket cannot be opened, this returns 0 before any
    // send and without the pause.
    if (adapter.getIpAddress().empty() || openSocket(socket, port, broadcast) == 0) {
      return 0;
    }
    if (broadcast) {
      // A new broadcast starts a new query, so the table and the overflow count are emptied first;
      // this is why queryAndWait dispatches stale answers before querying.
      devices.clear();
      answersNotKept = 0;
    }
    const long result = ports_.sockets.sendTo(socket, data, length, destination, port);
    if (result < 0) {
      errorLog += texts.failed;
    } else if (static_cast<std::size_t>(result) < length) {
      errorLog += texts.cutShort;
    } else {
      traceLog += texts.done;
      sent = true;
    }
  }
  ports_.clock.sleepFor(kPauseAfterSend);
  // A rejected or cut-short send is a failure, so that the caller reports it.
  return sent ? 1 : 0;
}

int XportManager::onSocketNotification(std::uintptr_t wParam, std::uint32_t lParam) {
  // lParam holds an error code in its high 16 bits and the event in its low 16: 0x00050001 carries
  // error 5 and event 1, and is dropped for its error.
  const std::uint32_t error = lParam >> 16;
  const std::uint32_t event = lParam & 0xFFFFu;
  if (error != 0 || event != kFdRead) {
    return 0;
  }
  std::lock_guard lock(mutex_);
  // Linux hands unicast datagrams to the socket bound last, so once the unicast socket is
  // open, replies arrive there: read the socket the notification names when it is that one.
  SocketHandle source = broadcastSocket;
  if (unicastSocket != kInvalidSocket && wParam == static_cast<std::uintptr_t>(unicastSocket)) {
    source = unicastSocket;
  }
  if (source == kInvalidSocket) {
    return 0;
  }
  std::uint8_t buffer[kReceiveBufferSize];
  NetAddress sender = 0;
  const long received = ports_.sockets.receiveFrom(source, buffer, sizeof buffer, &sender);
  // Only datagrams of exactly the reply length are entered; a shorter one, a longer one or a
  // failed read enters nothing, and the datagram read is gone either way.
  if (received == static_cast<long>(kDiscoveryReplyLength)) {
    appendDevice(buffer, sender);
  }
  return 0;
}

void XportManager::addDevice(const std::uint8_t* reply, NetAddress senderAddress) {
  std::lock_guard lock(mutex_);
  appendDevice(reply, senderAddress);
}

void XportManager::appendDevice(const std::uint8_t* reply, NetAddress senderAddress) {
  if (reply == nullptr) {
    return;
  }
  // Arrival order holds for what is kept: the first answers stay, later ones are counted.
  if (devices.size() >= kDeviceTableLimit) {
    ++answersNotKept;
    return;
  }
  DeviceEntry entry;
  std::copy_n(reply + kReplyMacOffset, kMacLength, entry.mac.begin());
  // Bytes 0-23 are not looked at: their meaning is not known for every device.
  if (!isDeviceMacId(entry.mac)) {
    return;
  }
  // The entry keeps the sender's address, and repeated answers from one device stay as separate
  // entries.
  entry.ipText = inetNtoa(senderAddress);
  devices.push_back(std::move(entry));
}

int XportManager::findDevice(const std::uint8_t* mac, std::string* foundAddress,
                             std::vector<std::string>* otherAddresses) {
  std::lock_guard lock(mutex_);
  // Cleared first, so a failed lookup leaves the shared target address empty rather than holding
  // an earlier result.
  targetAddress.clear();
  if (otherAddresses != nullptr) {
    otherAddresses->clear();
  }
  if (mac == nullptr) {
    return 0;
  }
  const auto matches = [mac](const DeviceEntry& entry) {
    return std::equal(entry.mac.begin(), entry.mac.end(), mac);
  };
  // The first entry in arrival order wins when a MAC-ID answered more than once.
  const auto match = std::find_if(devices.begin(), devices.end(), matches);
  if (match == devices.end()) {
    return 0;
  }
  targetAddress = match->ipText;
  if (foundAddress != nullptr) {
    *foundAddress = targetAddress;
  }
  if (otherAddresses != nullptr) {
    for (auto later = match + 1; later != devices.end(); ++later) {
      // Later matches add their address once each, skipping the found one: answers from A, B, A,
      // C, with A found, give B and C.
      if (matches(*later) && later->ipText != targetAddress &&
          std::find(otherAddresses->begin(), otherAddresses->end(), later->ipText) == otherAddresses->end()) {
        otherAddresses->push_back(later->ipText);
      }
    }
  }
  return 1;
}

std::string XportManager::takeErrorLog() {
  std::lock_guard lock(mutex_);
  // Reads and empties the log in one locked step, so no line appended between a read and a clear
  // is lost.
  return std::exchange(errorLog, std::string());
}

void XportManager::closeSockets() {
  std::lock_guard lock(mutex_);
  closeSocketLocked(broadcastSocket);
  closeSocketLocked(unicastSocket);
  // Closing drops the error log as well; the trace log and the device table stay.
  errorLog.clear();
}

void XportManager::closeSocketLocked(SocketHandle& socket) {
  if (socket != kInvalidSocket) {
    ports_.sockets.closeSocket(socket);
    socket = kInvalidSocket;
  }
}

std::string XportManager::getTraceLog() const {
  std::lock_guard lock(mutex_);
  return traceLog;
}

std::string XportManager::getErrorLog() const {
  std::lock_guard lock(mutex_);
  return errorLog;
}

// Read without the lock, since only the constructor writes port.
std::uint16_t XportManager::getPort() const { return port; }

NetworkAdapter XportManager::getAdapter() const {
  std::lock_guard lock(mutex_);
  return adapter;
}

std::vector<DeviceEntry> XportManager::getDevices() const {
  std::lock_guard lock(mutex_);
  return devices;
}

std::size_t XportManager::getAnswersNotKept() const {
  std::lock_guard lock(mutex_);
  return answersNotKept;
}

NotificationWindow* XportManager::getWindow() const {
  std::lock_guard lock(mutex_);
  return window;
}

void XportManager::setWindow(NotificationWindow* notificationWindow) {
  std::lock_guard lock(mutex_);
  window = notificationWindow;
}

std::string XportManager::getNicFriendlyName() const {
  std::lock_guard lock(mutex_);
  return nicFriendlyName;
}

void XportManager::setNicFriendlyName(std::string name) {
  std::lock_guard lock(mutex_);
  nicFriendlyName = std::move(name);
}

std::string XportManager::getTargetAddress() const {
  std::lock_guard lock(mutex_);
  return targetAddress;
}

std::map<std::string, std::string> XportManager::getSettings() const {
  std::lock_guard lock(mutex_);
  return settings;
}

std::string XportManager::settingValue(const std::string& key) {
  std::lock_guard lock(mutex_);
  // operator[] enters the empty text for a missing key, which is why this method is not const.
  return settings[key];
}

}  // namespace netvell
