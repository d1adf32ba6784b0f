#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "assign/setup_records.h"
#include "assign/setup_worker.h"
#include "assign/shared_values.h"
#include "link/datagrams.h"
#include "link/net/address_text.h"
#include "link/xport_manager.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_next_hops.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/unit/assign/journal.h"

namespace netvell::testing {

inline constexpr const char* kAdapterName = "LAN 1";
inline constexpr const char* kAdapterIp = "192.168.72.10";

// A setup worker's job for the device with `mac`: records for 192.168.72.223/24 via .254.
inline SetupJob makeJob(const MacId& mac) {
  const SetupRecords records = BuildSetupRecords(2, 0xC0A848DF, 0xFFFFFF00, 0xC0A848FE);
  SetupJob job;
  auto next = std::copy(mac.begin(), mac.end(), job.bytes.begin());
  next = std::copy(records.record0.begin(), records.record0.end(), next);
  std::copy(records.record7.begin(), records.record7.end(), next);
  return job;
}

// A real XportManager on fakes, published with a journalled progress bar and warnings the way
// the main window publishes them; each sleep is journalled too. The interface tables list one adapter, kAdapterName at kAdapterIp.
struct LinkFixture {
  Journal journal;
  FakeClock clock;
  JournalBoxes boxes{journal};
  JournalBar bar{journal};
  JournalWarnings warnings{journal};
  FakeSocketLayer sockets;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  FakeNextHops nextHops;
  XportManager manager{LinkPorts{sockets, clock, tables, errorText, &nextHops}};
  SharedValues shared;

  LinkFixture() {
    clock.onSleep([this](std::chrono::milliseconds slept) { journal.note("sleep " + std::to_string(slept.count())); });
    manager.takeErrorLog();  // the missing configuration file is no concern here
    tables.list({.systemName = "eth-test", .friendlyName = kAdapterName, .address = kAdapterIp});
    shared.xportManager = &manager;
    shared.progressBar = &bar;
    shared.lookupWarnings = &warnings;
  }

  // As an Assign command leaves the link: working on the test adapter.
  void useTestAdapter() {
    manager.setNicFriendlyName(kAdapterName);
    manager.resolveAdapter(4);
  }

  // A discovery reply from `ipText` carrying `mac`, as the dialog thread enters it.
  void addReply(const MacId& mac, const std::string& ipText) {
    manager.addDevice(discoveryReply(mac).data(), inetAddr(ipText));
  }
};

}  // namespace netvell::testing
