/*
 * Tests RecordWriter and LinkDeviceField. RecordWriter sends setup records from one socket,
 * created on the first send, pinned to the adapter's interface and bound to its address at a port
 * the system picks. LinkDeviceField combines discovery through the XportManager's broadcast query,
 * record sending through such a writer, and reachability probes through the same adapter. Failures
 * come back as values carrying detail text from FakeErrorText. The fixture resolves the adapter in
 * the manager before each test and closes the manager's sockets afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "commission/link_device_field.h"
#include "commission/record_writer.h"
#include "link/net/address_text.h"
#include "tests/fakes/answering_sockets.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/fakes/fake_reachability_probe.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/unit/commission/answering_link_fixture.h"

// The record writer and the field over the device link, on a fake socket layer.
namespace netvell::commission {
namespace {

using namespace std::chrono_literals;
using netvell::testing::FakeErrorText;
using netvell::testing::AnsweringSockets;
using netvell::testing::FakeSocketLayer;

// Matches the interface index the fixture lists for eth1.
constexpr std::uint32_t kInterface = 7;
const NetAddress kAdapterAddress = inetAddr("10.0.1.1");
// One full-length setup record filled with a single byte value.
const std::vector<std::uint8_t> kRecord(kSetupRecord0Length, 0xA5);

// Converts dotted text to the host-order number that send and probe take.
std::uint32_t hostOrder(const char* text) { return toHostOrder(inetAddr(text)); }

TEST(RecordWriterTest, SendsFromOneSocketPinnedToTheAdapterAtAPortTheSystemPicks) {
  FakeSocketLayer sockets;
  FakeErrorText errorText;
  SocketHandle used = kInvalidSocket;
  {
    RecordWriter writer(sockets, errorText, kInterface, kAdapterAddress);
    // Creating the socket is put off until the first send.
    EXPECT_EQ(sockets.createdCount(), 0u) << "nothing is made before the first record";
    // One destination on the adapter's subnet and one link-local address outside it must both
    // leave from the same socket.
    for (const char* to : {"10.0.1.20", "169.254.3.4"}) {
      EXPECT_EQ(writer.send(hostOrder(to), kRecord).result, FieldResult::Done) << to;
    }
    ASSERT_EQ(sockets.sent().size(), 2u);
    used = sockets.sent()[0].socket;
    for (const FakeSocketLayer::Sent& sent : sockets.sent()) {
      EXPECT_EQ(sent.socket, used);
      EXPECT_EQ(sent.port, kDevicePort);
      EXPECT_EQ(sent.bytes, kRecord);
    }
    EXPECT_EQ(sockets.sent()[1].destination, inetAddr("169.254.3.4"));
    const FakeSocketLayer::Socket socket = sockets.socket(used);
    EXPECT_EQ(socket.pinnedInterface, kInterface);
    EXPECT_EQ(socket.boundAddress, kAdapterAddress);
    EXPECT_EQ(socket.boundPort, 0) << "never the device port, whose replies belong to the link";
    EXPECT_FALSE(socket.broadcast);
    EXPECT_FALSE(socket.reuseAddress);
    EXPECT_FALSE(socket.notified) << "it reads nothing";
  }
  // The socket is closed when the writer goes out of scope.
  EXPECT_TRUE(sockets.socket(used).closed);
}

TEST(RecordWriterTest, FailuresAreValuesWithTheSystemsText) {
  struct Case {
    const char* name;
    std::function<void(FakeSocketLayer&)> arrange;
    std::uint32_t destination;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"no socket", [](FakeSocketLayer& s) { s.failCreate = 24; }, hostOrder("10.0.1.20"),
       "creating the record socket failed: Too many open files"},
      {"no pin", [](FakeSocketLayer& s) { s.failPin = 19; }, hostOrder("10.0.1.20"),
       "tying the record socket to the adapter failed: No such device"},
      {"no bind", [](FakeSocketLayer& s) { s.failBind = 99; }, hostOrder("10.0.1.20"),
       "binding the record socket failed: Cannot assign requested address"},
      {"refused destination", [](FakeSocketLayer&) {}, hostOrder("0.0.0.0"),
       "sending failed: Cannot assign requested address"},
      {"cut short", [](FakeSocketLayer& s) { s.sendResult = 100; }, hostOrder("10.0.1.20"),
       "only 100 of 124 bytes were sent"},
      {"unknown code", [](FakeSocketLayer& s) { s.sendResult = -1; s.sendError = 4242; },
       hostOrder("10.0.1.20"), "sending failed: error 4242"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSocketLayer sockets;
    FakeErrorText errorText;
    errorText.texts = {{24, "Too many open files"}, {19, "No such device"}, {99, "Cannot assign requested address"}};
    c.arrange(sockets);
    RecordWriter writer(sockets, errorText, kInterface, kAdapterAddress);
    const RecordSend sent = writer.send(c.destination, kRecord);
    EXPECT_EQ(sent.result, FieldResult::Failed);
    EXPECT_EQ(sent.detail, c.detail);
    // A failed step leaves at most one socket open.
    EXPECT_TRUE(sockets.openSockets().size() <= 1u);
  }
}

class LinkDeviceFieldTest : public AnsweringLinkTest {
 protected:
  LinkDeviceFieldTest() {
    // The info entry matches eth1, and takeErrorLog discards whatever the setup logged so that
    // tests start clean.
    tables_.info.push_back({"eth1", "Adapter eth1", "10.0.1.1", "255.255.255.0", "0.0.0.0"});
    manager_.setWindow(&queue_);
    manager_.setNicFriendlyName("LAN 1");
    manager_.resolveAdapter(4);
    manager_.takeErrorLog();
  }
  ~LinkDeviceFieldTest() override {
    // Every probe the field made must have been asked with a limit of two hops.
    for (const auto& call : probe_.calls()) EXPECT_EQ(call.maxHops, 2);
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }

  static MacId mac(std::uint8_t last) { return MacId{0, 0, 0, 0, 0, last}; }
  static std::vector<FieldAnswer> answers(std::vector<std::pair<std::uint8_t, const char*>> list) {
    std::vector<FieldAnswer> result;
    for (const auto& [last, from] : list) result.push_back({mac(last), hostOrder(from)});
    return result;
  }

  testing::FakeReachabilityProbe probe_;
  // The field is built over the fixture's manager, queue, sockets, probe, error text and clock.
  LinkDeviceField field_{{manager_, queue_, sockets_, probe_, errorText_, clock_}};
};

TEST_F(LinkDeviceFieldTest, DiscoveryIsTheManagersQueryWithOnlyItsOwnAnswers) {
  // Answers are returned in arrival order, duplicates included.
  sockets_.answers = {{mac(1), "10.0.1.20"}, {mac(2), "10.0.1.21"}, {mac(1), "10.0.1.20"}};
  Discovery discovery = field_.discover(600ms);
  ASSERT_EQ(discovery.result, FieldResult::Done) << discovery.detail;
  EXPECT_EQ(discovery.answers, answers({{1, "10.0.1.20"}, {2, "10.0.1.21"}, {1, "10.0.1.20"}}));
  const SocketHandle link = fake_.sent().back().socket;
  EXPECT_EQ(fake_.sent().back().destination, kLimitedBroadcast);

  // A late answer to the first query, still queued when the second goes out.
  fake_.deliver(link, testing::discoveryReply(mac(9)), inetAddr("10.0.1.99"));
  sockets_.answers = {{mac(3), "10.0.1.22"}};
  discovery = field_.discover(600ms);
  EXPECT_EQ(discovery.answers, answers({{3, "10.0.1.22"}}));

  // When the send fails, discovery returns Failed with the manager's broadcast error text as its
  // detail.
  fake_.sendResult = -1;
  discovery = field_.discover(600ms);
  EXPECT_EQ(discovery.result, FieldResult::Failed);
  EXPECT_EQ(discovery.detail, "Error broadcasting to the clients");
}

TEST_F(LinkDeviceFieldTest, RecordsLeaveFromTheirOwnSocketAndProbeFailuresSayWhy) {
  // A zero-length discovery opens the link socket, so there is a socket to compare the record
  // socket against.
  ASSERT_EQ(field_.discover(0ms).result, FieldResult::Done);
  const SocketHandle link = fake_.sent().back().socket;

  EXPECT_EQ(field_.sendRecord(hostOrder("10.0.1.20"), kRecord).result, FieldResult::Done);
  const FakeSocketLayer::Sent record = fake_.sent().back();
  // Records leave from a separate socket on port 0, pinned to the link's interface, while the link
  // socket keeps the device port.
  EXPECT_NE(record.socket, link);
  EXPECT_EQ(record.destination, inetAddr("10.0.1.20"));
  EXPECT_EQ(fake_.socket(link).boundPort, kDevicePort);
  EXPECT_EQ(fake_.socket(record.socket).boundPort, 0);
  EXPECT_EQ(fake_.socket(record.socket).pinnedInterface, kLinkInterface);

  // The failed probe carries code 1, mapped here to its text; the check then names no holder and
  // is not marked as the computer's own address.
  probe_.answer(ProbeOutcome::Failed, 1);
  errorText_.texts = {{1, "Operation not permitted"}};
  const AddressCheck check = field_.probe(hostOrder("10.0.1.50"));
  EXPECT_EQ(check.outcome, ProbeOutcome::Failed);
  EXPECT_EQ(check.detail, "Operation not permitted");
  EXPECT_FALSE(check.holder);
  EXPECT_FALSE(check.ownAddress);
}

// Addresses of the adapter's subnet and others alike are asked on the adapter's own link,
// whatever this computer's routes say about them.
TEST_F(LinkDeviceFieldTest, ProbesLeaveThroughTheFieldsAdapter) {
  for (const char* address : {"10.0.1.50", "192.168.50.20"}) {
    SCOPED_TRACE(address);
    probe_.forgetCalls();
    // The subnet address and the one outside it are both probed through the same adapter index and
    // address.
    EXPECT_EQ(field_.probe(hostOrder(address)).outcome, ProbeOutcome::Silent);
    const auto calls = probe_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].destination, inetAddr(address));
    EXPECT_EQ(calls[0].adapter, (ProbeAdapter{kLinkInterface, kAdapterAddress}));
  }
}

// 127.0.0.1 stands for this computer's addresses: every host has it.
TEST_F(LinkDeviceFieldTest, ThisComputersOwnAddressIsTakenWithoutAProbe) {
  const AddressCheck check = field_.probe(hostOrder("127.0.0.1"));
  EXPECT_EQ(check.outcome, ProbeOutcome::Answered);
  EXPECT_TRUE(check.ownAddress);
  EXPECT_FALSE(check.holder);
  EXPECT_TRUE(probe_.calls().empty());
}

}  // namespace
}  // namespace netvell::commission
