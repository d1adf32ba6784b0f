/*
 * Tests ChooseAdapter against fake interface tables, fake error texts and fake message boxes. The
 * fake tables hand out an address listing and an information listing with settable result codes.
 * The fake boxes return queued answers and record every box shown, in order. Questions follow the
 * order of the information listing, while the returned index is the adapter's position in the
 * address listing that ChooseAdapter copies into m_adapters. Each test checks that index, the
 * boxes shown and the entries. The failure paths of both listings are covered by a parameterised
 * suite.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "adapters/adapter_question_box.h"
#include "adapters/choose_adapter.h"
#include "tests/fakes/fake_adapter_question.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_user.h"

namespace netvell::testing {

// Readable failure output for the boxes a test expects.
void PrintTo(const FakeMessageBoxes::Shown& shown, std::ostream* out) {
  *out << "box " << static_cast<int>(shown.type) << " \"" << shown.text << "\"";
}

}  // namespace netvell::testing

namespace netvell {
namespace {

using testing::FakeErrorText;
using testing::FakeInterfaceTables;
using testing::FakeMessageBoxes;
using Shown = FakeMessageBoxes::Shown;

// Each entry gets a single IPv4 unicast address, whose value no test here checks.
AdapterAddresses listed(std::string adapterName, std::string friendlyName,
                        std::string description) {
  AdapterAddresses a;
  a.adapterName = std::move(adapterName);
  a.friendlyName = std::move(friendlyName);
  a.description = std::move(description);
  a.unicast = {ListedAddress{true, 0x0100000Au, ""}};
  return a;
}

// The fields are given in the order name, description, address, mask, gateway. up, broadcast and
// portOf keep their defaults, which ChooseAdapter offers, as the first test shows.
AdapterInfo eth0Info() {
  return {"eth0", "Wired adapter A", "192.168.1.10", "255.255.255.0", "192.168.1.1"};
}
AdapterInfo eth1Info() { return {"eth1", "Wired adapter B", "10.0.0.5", "255.0.0.0", "0.0.0.0"}; }

// The friendly name line comes from the address listing. The description and the tab-aligned
// fields come from the information listing.
const std::string kEth0Question =
    "Do you want to use this network-adapter?\n\n"
    "LAN A\n"
    "Wired adapter A\n\n"
    "\tIP Address: \t192.168.1.10\n"
    "\tIP Mask: \t\t255.255.255.0\n"
    "\tGateway: \t\t192.168.1.1\n";

const std::string kEth1Question =
    "Do you want to use this network-adapter?\n\n"
    "LAN B\n"
    "Wired adapter B\n\n"
    "\tIP Address: \t10.0.0.5\n"
    "\tIP Mask: \t\t255.0.0.0\n"
    "\tGateway: \t\t0.0.0.0\n";

// The question for an adapter that the address listing does not hold.
std::string questionWithoutName(const AdapterInfo& info) {
  // Without a friendly name, the description follows the blank line directly.
  return "Do you want to use this network-adapter?\n\n" + info.description + "\n\n\tIP Address: \t" +
         info.ipAddress + "\n\tIP Mask: \t\t" + info.ipMask + "\n\tGateway: \t\t" + info.gateway +
         "\n";
}

// Shown after every offered adapter has been refused.
const Shown kAbort{"Abort: No proper network-adapters found!", BoxType::Warning};

// The address listing holds the adapters in another order than the information listing, so
// that an entry's index differs from its adapter's position in the questions.
class ChooseAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // eth1 is at index 0, eth0 at index 1 and wlan0 at index 2. wlan0 is missing from the info
    // listing, so it is never offered.
    tables.addresses = {listed("eth1", "LAN B", "Wired adapter B"),
                        listed("eth0", "LAN A", "Wired adapter A"),
                        listed("wlan0", "Wireless", "Radio adapter")};
    // eth0 comes first here, so the first question is about eth0 even though eth0 is at index 1 in
    // the address listing.
    tables.info = {eth0Info(), eth1Info()};
  }

  int choose() { return ChooseAdapter(m_adapters, ChoicePorts{tables, errorText, boxes, question}); }

  FakeInterfaceTables tables;
  FakeErrorText errorText;
  FakeMessageBoxes boxes;
  // The question box shows through `boxes`, so questions and warnings land in one record.
  AdapterQuestionBox question{boxes};
  std::vector<AdapterCandidate> m_adapters;
};

TEST_F(ChooseAdapterTest, YesForTheFirstOfferedAdapterGivesItsEntry) {
  boxes.answer({kIdYes});

  // Yes to eth0 returns eth0's position in the address listing, which is 1.
  EXPECT_EQ(choose(), 1);

  EXPECT_EQ(boxes.shown(), (std::vector<Shown>{{kEth0Question, BoxType::Question}}));
  // The address listing is requested once, for IPv4 only.
  EXPECT_EQ(tables.requestedFamilies, std::vector<ListingFamily>{ListingFamily::Inet});
  ASSERT_EQ(m_adapters.size(), 3u);
  const AdapterCandidate& chosen = m_adapters[1];
  EXPECT_EQ(chosen.adapterId, "eth0");
  EXPECT_EQ(chosen.friendlyName, "LAN A");
  EXPECT_EQ(chosen.description, "Wired adapter A");
  EXPECT_EQ(chosen.ipAddress, "192.168.1.10");
  EXPECT_EQ(chosen.ipMask, "255.255.255.0");
  EXPECT_EQ(chosen.gateway, "192.168.1.1");
  // Entries not offered keep their address fields empty.
  for (std::size_t i : {0u, 2u}) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(m_adapters[i].ipAddress, "");
    EXPECT_EQ(m_adapters[i].ipMask, "");
    EXPECT_EQ(m_adapters[i].gateway, "");
  }
  EXPECT_EQ(m_adapters[2].adapterId, "wlan0");
  EXPECT_EQ(m_adapters[2].friendlyName, "Wireless");
}

TEST_F(ChooseAdapterTest, YesForTheSecondOfferedAdapterGivesItsIndexInTheList) {
  boxes.answer({kIdNo, kIdYes});

  // No to eth0 and then yes to eth1 returns eth1's address-listing index, 0.
  EXPECT_EQ(choose(), 0);

  EXPECT_EQ(boxes.shown(), (std::vector<Shown>{{kEth0Question, BoxType::Question},
                                               {kEth1Question, BoxType::Question}}));
  EXPECT_EQ(m_adapters[0].ipAddress, "10.0.0.5");
  EXPECT_EQ(m_adapters[0].gateway, "0.0.0.0");
  EXPECT_EQ(m_adapters[1].ipAddress, "192.168.1.10");  // set when it was offered
}

TEST_F(ChooseAdapterTest, NoForEveryAdapterAborts) {
  boxes.answer({kIdNo, kIdNo});

  // Two refusals use up all the offered adapters, so the abort warning follows.
  EXPECT_EQ(choose(), -1);

  EXPECT_EQ(boxes.shown(), (std::vector<Shown>{{kEth0Question, BoxType::Question},
                                               {kEth1Question, BoxType::Question},
                                               kAbort}));
}

TEST_F(ChooseAdapterTest, AnAdapterMissingFromTheAddressListingCannotBeChosen) {
  const AdapterInfo bridge{"br0", "Bridge", "172.17.0.1", "255.255.0.0", "0.0.0.0"};
  tables.info = {bridge, eth0Info()};
  boxes.answer({kIdYes});

  // The yes to an adapter without an address entry ends the choice with -1. eth0 is never asked
  // about, and no abort box follows.
  EXPECT_EQ(choose(), -1);

  EXPECT_EQ(boxes.shown(), (std::vector<Shown>{{questionWithoutName(bridge), BoxType::Question}}));
}

TEST_F(ChooseAdapterTest, TheFirstEntryWithTheAdapterNameIsTheMatch) {
  tables.addresses = {listed("wlan0", "Wireless", "Radio adapter"),
                      listed("eth0", "LAN A", "Wired adapter A"),
                      listed("eth0", "LAN A copy", "Wired adapter A")};
  tables.info = {eth0Info()};
  boxes.answer({kIdYes});

  // The match is the first entry named eth0, at index 1; the later duplicate gets no address
  // fields.
  EXPECT_EQ(choose(), 1);
  EXPECT_EQ(boxes.shown().at(0).text, kEth0Question);
  EXPECT_EQ(m_adapters[2].ipAddress, "");
}

TEST_F(ChooseAdapterTest, AdapterNamesAreComparedByteForByte) {
  tables.addresses = {listed("ETH0", "Upper", "Wired adapter A"),
                      listed("eth0 ", "Blank", "Wired adapter A")};
  tables.info = {eth0Info()};
  boxes.answer({kIdYes});

  // Neither "ETH0" nor "eth0 " equals "eth0", so the adapter counts as unlisted.
  EXPECT_EQ(choose(), -1);
  EXPECT_EQ(boxes.shown().at(0).text, questionWithoutName(eth0Info()));
}

// A computer with loopback and one adapter (most virtual machines, a laptop on one cable)
// gets its question; none at all, or only adapters that cannot carry the query, is said.
TEST_F(ChooseAdapterTest, OneAdapterIsAskedAboutAndNoneIsSaid) {
  const Shown kNotFound{"Network-adapter not found!", BoxType::Warning};
  AdapterInfo down = eth1Info();
  down.up = false;
  struct Row {
    const char* name;
    std::uint32_t infoResult;
    std::vector<AdapterInfo> info;
    std::vector<Shown> shown;
  };
  // "Only loopback" is the info listing reporting kListingNoData. A listing of only a down adapter
  // ends like an empty one. For the question row the expected index is 1, eth0's position in the
  // address listing.
  const std::vector<Row> rows = {
      {"one adapter", 0, {eth0Info()}, {{kEth0Question, BoxType::Question}}},
      {"only loopback", kListingNoData, {}, {kNotFound}},
      {"an empty listing", 0, {}, {kNotFound}},
      {"no adapter that carries the query", 0, {down}, {kNotFound}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fresh boxes for each row keep one row's answers and record out of the next; tables and
    // m_adapters are shared.
    FakeMessageBoxes rowBoxes;
    AdapterQuestionBox rowQuestion(rowBoxes);
    rowBoxes.answer({kIdYes});
    tables.infoResult = row.infoResult;
    tables.info = row.info;

    const int chosen = ChooseAdapter(m_adapters, ChoicePorts{tables, errorText, rowBoxes, rowQuestion});

    EXPECT_EQ(chosen, row.shown.front().type == BoxType::Question ? 1 : -1);
    EXPECT_EQ(rowBoxes.shown(), row.shown);
    // The address listing is unchanged, so each call rebuilds the same three entries.
    EXPECT_EQ(m_adapters.size(), 3u);
  }
}

// Links that are down, ports of a bridge, bond or team, and links without broadcast (tunnels)
// are passed over: a query sent there reaches no segment of their own.
TEST_F(ChooseAdapterTest, AdaptersThatCannotCarryTheQueryAreNotOffered) {
  struct Row {
    const char* name;
    bool up;
    bool broadcast;
    const char* portOf;
  };
  // Each row disqualifies eth0 for one reason, while eth1 stays offerable.
  const Row rows[] = {{"down", false, true, ""}, {"no broadcast", true, false, ""}, {"bridge port", true, true, "br0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeMessageBoxes rowBoxes;
    AdapterQuestionBox rowQuestion(rowBoxes);
    rowBoxes.answer({kIdYes});
    AdapterInfo passedOver = eth0Info();
    passedOver.up = row.up;
    passedOver.broadcast = row.broadcast;
    passedOver.portOf = row.portOf;
    tables.info = {passedOver, eth1Info()};

    // Only eth1 is asked about, and the yes returns its index 0.
    EXPECT_EQ(ChooseAdapter(m_adapters, ChoicePorts{tables, errorText, rowBoxes, rowQuestion}), 0);

    EXPECT_EQ(rowBoxes.shown(), (std::vector<Shown>{{kEth1Question, BoxType::Question}}));
    EXPECT_EQ(m_adapters[1].ipAddress, "") << "an adapter passed over is not offered";
  }
}

// The question gets each adapter as a value, with its friendly name only when the address
// listing names it; the warnings of the choice stay on the message boxes.
TEST_F(ChooseAdapterTest, QuestionIsOfferedTypedAdaptersAndWarningsStayOnTheBoxes) {
  AdapterInfo unlisted{"eth9", "Wired adapter C", "172.16.0.3", "255.255.0.0", "172.16.0.1"};
  tables.info = {eth0Info(), unlisted};
  testing::FakeAdapterQuestion offers;

  // The recording question answers no to both adapters, so the result is -1 and the abort warning
  // goes to `boxes`.
  EXPECT_EQ(ChooseAdapter(m_adapters, ChoicePorts{tables, errorText, boxes, offers}), -1);

  ASSERT_EQ(offers.offered.size(), 2u);
  const OfferedAdapter& named = offers.offered[0];
  EXPECT_EQ(named.friendlyName, "LAN A");
  EXPECT_EQ(named.description, "Wired adapter A");
  EXPECT_EQ(named.ipAddress, "192.168.1.10");
  EXPECT_EQ(named.ipMask, "255.255.255.0");
  EXPECT_EQ(named.gateway, "192.168.1.1");
  // eth9 has no address-listing entry, so the offer carries no friendly name.
  EXPECT_EQ(offers.offered[1].friendlyName, std::nullopt);
  EXPECT_EQ(offers.offered[1].description, "Wired adapter C");
  EXPECT_EQ(boxes.shown(), std::vector<Shown>{kAbort});
}

// A listing that fails: the information listing's failure is shown; the address listing's
// is shown with the system's text and ends the choice, or says that there was no data and
// goes on, or, with no text for its code, goes on without a word. No adapter is chosen.
struct ListingFailure {
  const char* name;
  // These are the result codes the fake tables return for the two listings. errorTexts maps a code
  // to the text that FakeErrorText gives, and answers are queued on the boxes in order.
  std::uint32_t infoResult;
  std::uint32_t addressResult;
  std::map<std::uint32_t, std::string> errorTexts;
  std::vector<int> answers;
  std::vector<Shown> shown;
};

// Makes gtest print a row by its name.
void PrintTo(const ListingFailure& row, std::ostream* out) { *out << row.name; }

// Inherits the fixture, so each row starts from the same two listings.
class ListingFailureTest : public ChooseAdapterTest, public ::testing::WithParamInterface<ListingFailure> {};

TEST_P(ListingFailureTest, IsSaidAsItsKindWantsAndChoosesNothing) {
  const ListingFailure& row = GetParam();
  tables.infoResult = row.infoResult;
  tables.addressResult = row.addressResult;
  errorText.texts = row.errorTexts;
  for (const int answer : row.answers) boxes.answer({answer});

  EXPECT_EQ(choose(), -1);

  // A failed address listing leaves no entries to choose from.
  if (row.addressResult != 0) {
    EXPECT_TRUE(m_adapters.empty()) << "no address listing, no entries";
  }
  EXPECT_EQ(boxes.shown(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, ListingFailureTest,
    ::testing::Values(
        ListingFailure{"InformationListingFailed", 1, 0, {}, {}, {{"Network-adapter not found!", BoxType::Warning}}},
        ListingFailure{"AddressListingWithoutData",
                       0,
                       kListingNoData,
                       {{kListingNoData, "text that must not be used"}},
                       {kIdOk, kIdNo, kIdYes},
                       {{"Call to GetAdaptersAddresses failed with error: 232\n"
                         "\tNo addresses were found for the requested parameters\n",
                         BoxType::Warning},
                        {questionWithoutName(eth0Info()), BoxType::Question},
                        {questionWithoutName(eth1Info()), BoxType::Question}}},
        ListingFailure{"AddressListingErrorWithAText",
                       0,
                       13,
                       {{13, "Permission denied"}},
                       {},
                       {{"Call to GetAdaptersAddresses failed with error: 13\n"
                         "\tError: Permission denied",
                         BoxType::Warning}}},
        ListingFailure{"AddressListingErrorWithoutAText",
                       0,
                       9999,
                       {},
                       {kIdYes},
                       {{questionWithoutName(eth0Info()), BoxType::Question}}}),
    [](const ::testing::TestParamInfo<ListingFailure>& row) { return std::string(row.param.name); });

TEST_F(ChooseAdapterTest, EachCallRebuildsTheList) {
  // Each call takes one queued yes.
  boxes.answer({kIdYes, kIdYes});
  ASSERT_EQ(choose(), 1);

  tables.addresses = {listed("eth0", "LAN A", "Wired adapter A")};
  // The list is rebuilt, not appended to: eth0 is now at 0, and only one entry remains.
  EXPECT_EQ(choose(), 0);
  ASSERT_EQ(m_adapters.size(), 1u);
  EXPECT_EQ(m_adapters[0].adapterId, "eth0");

  tables.addressResult = 9999;
  boxes.answer({kIdNo, kIdNo});
  // The failed address listing empties the list. Both unnamed questions are refused, which gives
  // -1.
  EXPECT_EQ(choose(), -1);
  EXPECT_TRUE(m_adapters.empty());
}

}  // namespace
}  // namespace netvell
