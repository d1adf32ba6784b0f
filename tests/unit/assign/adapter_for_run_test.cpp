#include "assign/adapter_for_run.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/net/address_text.h"
#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

// Opening an adapter for a run: resolved by its friendly name, with an IPv4 address, under its lock.
namespace netvell {
namespace {

using testing::FakeAdapterLocks;
using testing::FakeInterfaceTables;

class AdapterForRunTest : public ::testing::Test {
 protected:
  // The lock is keyed by the adapter name (eth1), while callers pick the adapter by its friendly
  // name (LAN 1), so the tests show both names meeting.
  AdapterForRunTest() {
    AdapterAddresses listed;
    listed.ifIndex = 7;
    listed.adapterName = "eth1";
    listed.friendlyName = "LAN 1";
    listed.unicast.push_back(ListedAddress{true, inetAddr("10.0.1.1"), "10.0.1.1"});
    tables_.addresses.push_back(listed);
  }

  testing::FakeSocketLayer sockets_;
  testing::FakeClock clock_;
  FakeInterfaceTables tables_;
  testing::FakeErrorText errorText_;
  // Declared after the four fakes it borrows, so those are constructed before the manager and
  // destroyed after it.
  XportManager manager_{LinkPorts{sockets_, clock_, tables_, errorText_}};
  FakeAdapterLocks locks_;
};

// The manager is left dirty first, with an adapter resolved and a broadcast socket open. A
// successful open must still switch to eth1, close every earlier socket and keep the lock held
// until it is released by hand.
TEST_F(AdapterForRunTest, OpensWithFreshSocketsUnderTheLock) {
  manager_.takeErrorLog();
  manager_.setNicFriendlyName("LAN 1");
  manager_.resolveAdapter(4);
  // A socket open before the call is what the empty openSockets() check at the end shows was
  // closed.
  ASSERT_EQ(manager_.openBroadcastSocket(kDevicePort), 1);

  AdapterForRun opened = openAdapterForRun(manager_, "LAN 1", locks_);

  ASSERT_EQ(opened.outcome, AdapterOpening::Opened) << opened.errorLog;
  EXPECT_TRUE(opened.locked.lock.held());
  EXPECT_TRUE(locks_.held("eth1"));
  EXPECT_EQ(opened.adapter.getIpAddress(), "10.0.1.1");
  EXPECT_EQ(manager_.getAdapter().getAdapterId(), "eth1");
  EXPECT_TRUE(sockets_.openSockets().empty()) << "the run starts with fresh sockets";
  opened.locked.lock.release();
  EXPECT_FALSE(locks_.held("eth1"));
}

// Each row breaks one precondition. Each row gets a fresh lock fake, but tables_ is shared across
// rows, so the listing failure is undone at the end of each pass.
TEST_F(AdapterForRunTest, WhyItCouldNotBeOpened) {
  struct Case {
    const char* name;
    std::function<void(FakeAdapterLocks&, FakeInterfaceTables&)> arrange;
    std::string adapter;
    AdapterOpening outcome;
    std::string refusal;  // lockRefusalText, where the lock refused
  };
  const std::vector<Case> cases = {
      {"tables unread", [](FakeAdapterLocks&, FakeInterfaceTables& tables) { tables.addressResult = 1; }, "LAN 1",
       AdapterOpening::ListingFailed, ""},
      {"no such adapter", [](FakeAdapterLocks&, FakeInterfaceTables&) {}, "LAN 9", AdapterOpening::NoIpv4Address, ""},
      {"busy",
       [](FakeAdapterLocks& locks, FakeInterfaceTables&) {
         locks.holdElsewhere("eth1", LockHolder{4242, "netvell-cli", Account{1000, "alice"}});
       },
       "LAN 1", AdapterOpening::Busy,
       "The network adapter LAN 1 (eth1) is in use by another program: netvell-cli, process 4242 of user alice. Ask "
       "alice to let it finish, or end process 4242, then try again."},
      {"lock fails", [](FakeAdapterLocks& locks, FakeInterfaceTables&) { locks.failure = "Read-only file system"; },
       "LAN 1", AdapterOpening::LockFailed, "The network adapter LAN 1 (eth1) cannot be reserved: Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAdapterLocks locks;
    c.arrange(locks, tables_);
    manager_.takeErrorLog();

    const AdapterForRun opened = openAdapterForRun(manager_, c.adapter, locks);

    EXPECT_EQ(opened.outcome, c.outcome);
    EXPECT_FALSE(opened.locked.lock.held());
    // Only a listing failure writes to the error log; every other outcome reports through the
    // outcome and, for lock refusals, through lockRefusalText.
    EXPECT_EQ(opened.errorLog.empty(), c.outcome != AdapterOpening::ListingFailed) << opened.errorLog;
    if (!c.refusal.empty()) {
      EXPECT_EQ(lockRefusalText(opened), c.refusal);
    } else {
      // Rows without a refusal fail before the adapter is known, so not even a lock attempt may be
      // recorded.
      EXPECT_TRUE(locks.attempts().empty()) << "no lock without the adapter";
    }
    tables_.addressResult = 0;
  }
}

}  // namespace
}  // namespace netvell
