// Datagram intake: a real XportManager over the fake socket layer. Arbitrary datagrams of
// arbitrary lengths and senders arrive on its sockets and are dispatched through
// onSocketNotification by the notification queue, between direct addDevice and findDevice
// calls, broadcasts, failing sends and closed sockets. A plain model of the sockets' queues
// and of the device table says after every step what the table must hold: only datagrams of
// exactly 30 bytes whose bytes 24-29 can be a device's MAC-ID (not all zeros, no group address)
// enter it, in order, each with those bytes as its MAC-ID and its sender's dotted address;
// findDevice takes the earliest match and names the match's other addresses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/dotted_text.h"
#include "fuzz/fuzz_check.h"
#include "link/net/address_text.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

namespace netvell::fuzz {
namespace {

using netvell::testing::FakeClock;
using netvell::testing::FakeErrorText;
using netvell::testing::FakeInterfaceTables;
using netvell::testing::FakeSocketLayer;

constexpr const char* kAdapterName = "fuzz-lan";
constexpr const char* kAdapterIp = "10.77.0.1";
constexpr std::size_t kMostSteps = 256;
// Lengths run past the receive buffer, so that too long datagrams are tried too.
constexpr std::size_t kLengthRange = kReceiveBufferSize + 128;

struct Datagram {
  std::vector<std::uint8_t> bytes;
  NetAddress sender = 0;
};

class IntakeLab {
 public:
  IntakeLab() {
    AdapterAddresses lan;
    lan.adapterName = kAdapterName;
    lan.friendlyName = kAdapterName;
    lan.description = "fuzz adapter";
    lan.unicast.push_back(ListedAddress{true, inetAddr(kAdapterIp), kAdapterIp});
    tables_.addresses.push_back(lan);
    manager_.setWindow(&window_);
    manager_.setNicFriendlyName(kAdapterName);
    manager_.resolveAdapter(4);
    discover();
  }

  void step(ByteReader& input) {
    switch (input.byte() % 10) {
      case 0:
      case 1:
        arrive(broadcastSocket(), input, true);
        break;
      case 2:
        arrive(unicastSocket(), input, true);
        break;
      case 3:
        arrive(input.byte() % 2 == 0 ? broadcastSocket() : unicastSocket(), input, false);
        break;
      case 4:
        notify(input);
        break;
      case 5:
        addDirectly(input);
        break;
      case 6:
        find(input);
        break;
      case 7:
        discover();
        break;
      case 8:
        manager_.closeSockets();
        break;
      default:
        sockets_.sendResult = input.byte() % 2 == 0 ? std::optional<long>(-1) : std::nullopt;
        break;
    }
    window_.dispatchPending(manager_);
    checkTable();
  }

 private:
  // The open socket of each kind, as the manager set them up; kInvalidSocket when none is.
  SocketHandle openSocket(bool broadcast) const {
    for (const SocketHandle handle : sockets_.openSockets()) {
      if (sockets_.socket(handle).broadcast == broadcast) {
        return handle;
      }
    }
    return kInvalidSocket;
  }

  SocketHandle broadcastSocket() {
    if (openSocket(true) == kInvalidSocket) {
      discover();
    }
    return openSocket(true);
  }

  SocketHandle unicastSocket() {
    if (openSocket(false) == kInvalidSocket) {
      const std::uint8_t record[kSetupRecord0Length] = {};
      manager_.sendToClient("10.77.0.9", record, sizeof record);
    }
    return openSocket(false);
  }

  void discover() {
    manager_.discoverDevices();
    table_.clear();  // every broadcast empties the table, whether its send went out or not
  }

  // A datagram of any length from any sender; its bytes come from the input, repeated.
  void arrive(SocketHandle socket, ByteReader& input, bool notified) {
    Datagram datagram;
    datagram.sender = input.u32();
    const std::size_t length = input.u16() % kLengthRange;
    const std::vector<std::uint8_t> pattern = input.bytes(input.byte());
    datagram.bytes.resize(length);
    for (std::size_t index = 0; index < length && !pattern.empty(); ++index) {
      datagram.bytes[index] = pattern[index % pattern.size()];
    }
    inboxes_[socket].push_back(datagram);
    sockets_.deliver(socket, datagram.bytes, datagram.sender, notified);
    if (notified) {
      expectNotification(socket, socketNotificationParam(kFdRead));
    }
  }

  // Any notification, for one of the sockets, a closed one or none at all.
  void notify(ByteReader& input) {
    SocketHandle socket = kInvalidSocket;
    switch (input.byte() % 4) {
      case 0:
        socket = openSocket(true);
        break;
      case 1:
        socket = openSocket(false);
        break;
      case 2:
        socket = static_cast<SocketHandle>(sockets_.createdCount() + 2);  // the newest, maybe closed
        break;
      default:
        socket = static_cast<SocketHandle>(input.u16());
        break;
    }
    const std::uint32_t lParam = input.byte() % 2 == 0 ? socketNotificationParam(kFdRead) : input.u32();
    window_.postSocketNotification(socket, lParam);
    expectNotification(socket, lParam);
  }

  // What onSocketNotification must do: read one datagram from the broadcast socket, or from
  // the unicast socket when the notification names it, and enter it if it has 30 bytes.
  void expectNotification(SocketHandle socket, std::uint32_t lParam) {
    if ((lParam >> 16) != 0 || (lParam & 0xFFFFu) != kFdRead) {
      return;
    }
    const SocketHandle unicast = openSocket(false);
    const SocketHandle source = unicast != kInvalidSocket && socket == unicast ? unicast : openSocket(true);
    if (source == kInvalidSocket || inboxes_[source].empty()) {
      return;
    }
    const Datagram datagram = inboxes_[source].front();
    inboxes_[source].pop_front();
    if (datagram.bytes.size() == kDiscoveryReplyLength) {
      enter(datagram.bytes.data(), datagram.sender);
    }
  }

  void enter(const std::uint8_t* reply, NetAddress sender) {
    DeviceEntry entry;
    std::copy(reply + 24, reply + 30, entry.mac.begin());
    const bool allZeros = std::all_of(entry.mac.begin(), entry.mac.end(), [](std::uint8_t octet) { return octet == 0; });
    if (allZeros || (entry.mac[0] & 1) != 0) {
      return;  // no device has such a MAC-ID
    }
    entry.ipText = dottedText(sender);
    table_.push_back(entry);
  }

  void addDirectly(ByteReader& input) {
    const NetAddress sender = input.u32();
    if (input.byte() % 8 == 0) {
      manager_.addDevice(nullptr, sender);
      return;
    }
    std::vector<std::uint8_t> reply = input.bytes(kDiscoveryReplyLength);
    reply.resize(kDiscoveryReplyLength);
    manager_.addDevice(reply.data(), sender);
    enter(reply.data(), sender);
  }

  // A MAC-ID of a listed device (likely to match, maybe not the first with it), or any six bytes.
  void find(ByteReader& input) {
    const std::uint8_t choice = input.byte();
    MacId mac{};
    if (choice % 2 == 0 && !table_.empty()) {
      mac = table_[input.byte() % table_.size()].mac;
    } else {
      const std::vector<std::uint8_t> bytes = input.bytes(kMacLength);
      std::copy(bytes.begin(), bytes.end(), mac.begin());
    }
    const bool nullMac = choice % 16 == 1;
    std::string found = "untouched";
    std::vector<std::string> others{"untouched"};
    const int result = manager_.findDevice(nullMac ? nullptr : mac.data(), &found, &others);

    const auto match = std::find_if(table_.begin(), table_.end(),
                                    [&](const DeviceEntry& entry) { return entry.mac == mac; });
    const bool expected = !nullMac && match != table_.end();
    std::vector<std::string> expectedOthers;
    for (auto later = match; expected && later != table_.end(); ++later) {
      if (later->mac == mac && later->ipText != match->ipText &&
          std::find(expectedOthers.begin(), expectedOthers.end(), later->ipText) == expectedOthers.end()) {
        expectedOthers.push_back(later->ipText);
      }
    }
    check(others == expectedOthers, "the other addresses are the match's later ones, each once, in order");
    check(result == (expected ? 1 : 0), "findDevice finds exactly the MAC-IDs in the table");
    check(manager_.getTargetAddress() == (expected ? match->ipText : std::string()),
          "targetAddress is the earliest match's address, else empty");
    check(found == (expected ? match->ipText : std::string("untouched")),
          "the found address is handed back only on a match");
  }

  void checkTable() const {
    const std::vector<DeviceEntry> devices = manager_.getDevices();
    check(devices.size() == table_.size(), "only 30-byte answers with a device's MAC-ID enter the device table");
    for (std::size_t index = 0; index < devices.size(); ++index) {
      check(devices[index].mac == table_[index].mac, "the MAC-ID is bytes 24-29 of the reply");
      check(devices[index].ipText == table_[index].ipText, "the address is the sender's, dotted");
    }
  }

  FakeSocketLayer sockets_;
  FakeClock clock_;
  FakeInterfaceTables tables_;
  FakeErrorText errorText_;
  NotificationQueue window_;
  XportManager manager_{LinkPorts{sockets_, clock_, tables_, errorText_}};
  std::map<SocketHandle, std::deque<Datagram>> inboxes_;
  std::vector<DeviceEntry> table_;
};

}  // namespace
}  // namespace netvell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  netvell::fuzz::ByteReader input(data, size);
  netvell::fuzz::IntakeLab lab;
  for (std::size_t steps = 0; steps < netvell::fuzz::kMostSteps && !input.empty(); ++steps) {
    lab.step(input);
  }
  return 0;
}
