#pragma once

#include <gtest/gtest.h>

#include "link/notification_queue.h"
#include "link/xport_manager.h"
#include "tests/fakes/answering_sockets.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

namespace netvell::commission {

// A device link over the fake socket layer whose devices answer each query at once, with one
// adapter listed: eth1, friendly name "LAN 1", interface 7, address 10.0.1.1.
class AnsweringLinkTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kLinkInterface = 7;

  AnsweringLinkTest() {
    tables_.list({.systemName = "eth1", .friendlyName = "LAN 1", .address = "10.0.1.1",
                  .description = "Adapter eth1", .interfaceIndex = kLinkInterface});
  }

  testing::FakeSocketLayer fake_;
  testing::AnsweringSockets sockets_{fake_};
  testing::FakeClock clock_;  // the manager's pause passes at once; the answers' wait is real
  testing::FakeInterfaceTables tables_;
  testing::FakeErrorText errorText_;
  XportManager manager_{LinkPorts{sockets_, clock_, tables_, errorText_}};
  NotificationQueue queue_;
};

}  // namespace netvell::commission
