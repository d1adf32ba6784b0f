/*
 * Exercises probeSegment on the AnsweringLinkTest fixture, whose fake socket layer, interface
 * tables, window manager, queue and clock it takes over; the fixture adds only a fake of the
 * adapter locks. Each test arranges answers or failures on the fakes, probes an adapter, and
 * checks four things: the outcome and its text, how many discovery queries went out, and that the
 * sockets and the lock are let go afterwards. The fakes keep their state across the probes of one
 * test, so query counts are compared with a count taken before the probe.
 */
#include "netcheck/segment_probe.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/net/address_text.h"
#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/unit/commission/answering_link_fixture.h"

// The network check's probe over the device link, on a fake socket layer.
namespace netvell::netcheck {
namespace {

using namespace std::chrono_literals;
using netvell::testing::FakeAdapterLocks;
using netvell::testing::FakeInterfaceTables;
using netvell::testing::FakeSocketLayer;

class SegmentProbeTest : public commission::AnsweringLinkTest {
 protected:
  // The collaborators go to probeSegment as one brace list in this order, with a 300 ms window to
  // listen; a default-constructed stop token never reports a stop request.
  SegmentProbeResult probe(const std::string& adapter, std::stop_token stop = {}) {
    return probeSegment({manager_, queue_, clock_, tables_, locks_}, adapter, 300ms, stop);
  }

  // A sent datagram counts as a query only by having kDiscoveryQuery's length, so any other
  // datagram of that length is counted as well.
  std::size_t queriesSent() const {
    std::size_t count = 0;
    for (const FakeSocketLayer::Sent& sent : fake_.sent()) count += sent.bytes.size() == kDiscoveryQuery.size();
    return count;
  }

  // Attempts accumulate for the life of a test, which is why probing eth1 twice leaves two
  // entries.
  FakeAdapterLocks locks_;
};

TEST_F(SegmentProbeTest, OneQueryUnderTheLockListsEachAnswerOnceByEitherName) {
  // Asking by interface name or by friendly name must reach the same adapter, so both passes
  // expect adapter "LAN 1" and adapterId "eth1".
  for (const char* asked : {"eth1", "LAN 1"}) {
    SCOPED_TRACE(asked);
    const MacId first{0, 0, 0, 0, 0, 1};
    // Three answers where the first repeats: the duplicate is dropped by MAC and the two that
    // remain keep their arrival order.
    sockets_.answers = {{first, "10.0.1.20"}, {MacId{0, 0, 0, 0, 0, 2}, "169.254.0.9"}, {first, "10.0.1.20"}};
    const std::size_t before = queriesSent();
    const SegmentProbeResult result = probe(asked);
    ASSERT_EQ(result.outcome, SegmentProbeOutcome::Answered) << result.detail;
    EXPECT_EQ(result.adapter, "LAN 1");
    EXPECT_EQ(result.adapterId, "eth1");
    ASSERT_EQ(result.answers.size(), 2u);
    EXPECT_EQ(result.answers[0].mac, first);
    EXPECT_EQ(result.answers[0].ipText, "10.0.1.20");
    EXPECT_EQ(result.answers[1].ipText, "169.254.0.9");
    EXPECT_EQ(queriesSent(), before + 1);
    EXPECT_EQ(fake_.sent().back().destination, kLimitedBroadcast);
    EXPECT_TRUE(fake_.openSockets().empty()) << "the sockets close at the probe's end";
    EXPECT_FALSE(locks_.held("eth1")) << "the lock goes with the probe";
    EXPECT_EQ(manager_.getWindow(), nullptr);
  }
  // Both passes lock by the interface id, even the one that asked for "LAN 1".
  EXPECT_EQ(locks_.attempts(), (std::vector<std::string>{"eth1", "eth1"}));
  // A third probe meets the same two distinct answers, so the summary reports 2 devices.
  EXPECT_EQ(segmentProbeText(probe("eth1")), "2 devices answered the discovery query on LAN 1.");
}

TEST_F(SegmentProbeTest, NothingIsSentWithoutTheAdapterAndItsLock) {
  struct Case {
    const char* name;
    std::function<void(FakeAdapterLocks&, FakeInterfaceTables&)> arrange;
    std::string adapter;
    SegmentProbeOutcome outcome;
    std::string text;
  };
  // In each case the probe must stop before any query leaves. The last case makes the address read
  // fail and has no text to compare.
  const std::vector<Case> cases = {
      {"unknown name", [](FakeAdapterLocks&, FakeInterfaceTables&) {}, "eth9", SegmentProbeOutcome::AdapterNotFound,
       "No adapter named eth9 has an IPv4 address."},
      {"busy", [](FakeAdapterLocks& locks, FakeInterfaceTables&) { locks.holdElsewhere("eth1"); }, "eth1",
       SegmentProbeOutcome::AdapterBusy,
       "The network adapter LAN 1 (eth1) is in use by another program. Please try again when it has "
       "finished."},
      {"lock fails", [](FakeAdapterLocks& locks, FakeInterfaceTables&) { locks.failure = "Read-only file system"; }, "eth1",
       SegmentProbeOutcome::LockFailed,
       "The network adapter LAN 1 (eth1) cannot be reserved: Read-only file system"},
      {"tables unread", [](FakeAdapterLocks&, FakeInterfaceTables& tables) { tables.addressResult = 1; }, "eth1",
       SegmentProbeOutcome::AdapterUnread, ""},
  };
  // The cases share the fixture, so each one undoes its arrangement at the end: the lock failure,
  // the lock held elsewhere, and the address result back to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(locks_, tables_);
    const SegmentProbeResult result = probe(c.adapter);
    EXPECT_EQ(result.outcome, c.outcome);
    // An empty expected text skips the text check, as in the case where the tables cannot be read.
    if (!c.text.empty()) {
      EXPECT_EQ(segmentProbeText(result), c.text);
    }
    EXPECT_EQ(queriesSent(), 0u);
    locks_.failure.reset();
    locks_.releaseOther("eth1");
    tables_.addressResult = 0;
  }
}

TEST_F(SegmentProbeTest, ARefusedQueryAndAStopAreOutcomes) {
  // A send result of -1 makes the broadcast fail; the outcome carries the error text, and the lock
  // is still released.
  fake_.sendResult = -1;
  SegmentProbeResult result = probe("eth1");
  EXPECT_EQ(result.outcome, SegmentProbeOutcome::QueryFailed);
  EXPECT_EQ(segmentProbeText(result),
            "The discovery query could not be sent on LAN 1: Error broadcasting to the clients");
  EXPECT_FALSE(locks_.held("eth1"));

  // The stop is requested before the probe starts, so the probe ends as Stopped with no answers
  // and with its sockets closed.
  fake_.sendResult.reset();
  std::stop_source stop;
  stop.request_stop();
  result = probe("eth1", stop.get_token());
  EXPECT_EQ(result.outcome, SegmentProbeOutcome::Stopped);
  EXPECT_TRUE(result.answers.empty());
  EXPECT_TRUE(fake_.openSockets().empty());
}

}  // namespace
}  // namespace netvell::netcheck
