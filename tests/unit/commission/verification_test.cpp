/*
 * Tests verifyMoves on a fake segment where more than one host can answer for one MAC-ID. The
 * verification queries the field round by round, and an answer from a move's new address confirms
 * it only when no other address answers for that MAC-ID in the same round. A round with two
 * claimants settles the move for good, with a detail naming both addresses, and no further rounds
 * are spent on it. A fake clock lets the waits pass at once, and the callback records the index of
 * each move as it is confirmed.
 */
#include "commission/verification.h"

#include <gtest/gtest.h>

#include <stop_token>

#include "link/net/address_text.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_device_field.h"

// The verification on a fake segment where more than one host answers for a MAC-ID.
namespace netvell::commission {
namespace {

using namespace std::chrono_literals;
using netvell::testing::FakeClock;
using netvell::testing::FakeDeviceField;

// Parses dotted text and turns it into host order, the form that Move and the fake field compare.
std::uint32_t hostIp(const char* text) { return toHostOrder(inetAddr(text)); }

// The MAC-ID of the only device in most cases.
constexpr MacId kMac{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01};

// answersAt is where the device answers, twinAt a second host answering for the same MAC-ID in the
// same round, and queries the number of discovery rounds the field sees.
struct ClaimRow {
  const char* name;
  const char* answersAt;  // where the device answers throughout
  std::optional<const char*> twinAt;  // another host answers with its MAC-ID there, in the same round
  const char* from;
  const char* to;
  RowStatus status;
  const char* detail;
  std::size_t queries;
};

// With a twin, the status still follows where the device was heard: StillAtOldAddress if its old
// address answered, NotSeen otherwise.
TEST(VerifyMoves, AnAnswerFromTheNewAddressConfirmsOnlyWhenNoOtherAddressAnswersInItsRound) {
  const ClaimRow rows[] = {
      {"alone_at_the_new_address", "10.0.0.51", std::nullopt, "10.0.0.21", "10.0.0.51", RowStatus::Confirmed, "", 1},
      {"old_address_and_a_host_at_the_new_one", "10.0.0.21", "10.0.0.51", "10.0.0.21", "10.0.0.51",
       RowStatus::StillAtOldAddress,
       "answered from 10.0.0.21 and 10.0.0.51 in one round: more than one host answers for its MAC-ID, so its "
       "answer from 10.0.0.51 confirms nothing",
       1},
      {"new_address_and_a_third_one", "10.0.0.51", "10.0.0.30", "10.0.0.21", "10.0.0.51", RowStatus::NotSeen,
       "answered from 10.0.0.51 and 10.0.0.30 in one round: more than one host answers for its MAC-ID, so its "
       "answer from 10.0.0.51 confirms nothing",
       1},
      {"kept_address_and_another_one", "10.0.0.21", "10.0.0.30", "10.0.0.21", "10.0.0.21", RowStatus::NotSeen,
       "answered from 10.0.0.21 and 10.0.0.30 in one round: more than one host answers for its MAC-ID, so its "
       "answer from 10.0.0.21 confirms nothing",
       1},
      // Not the new address at all: as before, the last address it answered from.
      {"old_address_and_a_third_one", "10.0.0.21", "10.0.0.30", "10.0.0.21", "10.0.0.51",
       RowStatus::StillAtOldAddress, "answered from 10.0.0.30, not from 10.0.0.51", 5},
  };
  for (const ClaimRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each case gets a fresh clock and field, so query counts do not carry over.
    FakeClock clock;
    FakeDeviceField field(clock);
    FakeDeviceField::Device device;
    device.address = hostIp(row.answersAt);
    if (row.twinAt) device.twinAt = hostIp(*row.twinAt);
    field.addDevice(kMac, device);
    std::vector<std::size_t> confirmed;

    // The last two arguments are a stop token that is never stopped and a callback that records
    // confirmed indices.
    const std::vector<RowOutcome> outcomes =
        verifyMoves(field, clock, {Move{kMac, hostIp(row.from), hostIp(row.to)}}, {5s, 1s}, std::stop_token(),
                    [&](std::size_t index) { confirmed.push_back(index); });

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, row.status);
    EXPECT_EQ(outcomes[0].detail, row.detail);
    // Only a confirmed move reaches the callback, once, with its index.
    EXPECT_EQ(confirmed, row.status == RowStatus::Confirmed ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    // One query settles a move that is confirmed or claimed twice; a device heard only at another
    // address keeps being queried, five times here.
    EXPECT_EQ(field.queries(), row.queries) << "a claimed MAC-ID is decided: no further rounds for it";
  }
}

// One scripted list of answers per query, then silence; each query takes its wait.
class ScriptedRounds final : public DeviceField {
 public:
  ScriptedRounds(Clock& clock, std::vector<std::vector<FieldAnswer>> rounds)
      : clock_(clock), rounds_(std::move(rounds)) {}
  // Sleeping for the wait lets time pass on the same clock verifyMoves reads; after the script
  // runs out every round is silent.
  Discovery discover(std::chrono::milliseconds wait) override {
    clock_.sleepFor(wait);
    // The count before the increment is the 0-based index of this round.
    const std::size_t round = queries++;
    return {FieldResult::Done, {}, round < rounds_.size() ? rounds_[round] : std::vector<FieldAnswer>{}};
  }
  // The verification only discovers, so the other calls return defaults.
  RecordSend sendRecord(std::uint32_t, std::span<const std::uint8_t>) override { return {}; }
  AddressCheck probe(std::uint32_t) override { return {}; }
  std::size_t sendRoom() override { return 0; }
  // Public so the test can read how many rounds were asked for.
  std::size_t queries = 0;

 private:
  Clock& clock_;
  std::vector<std::vector<FieldAnswer>> rounds_;
};

// Two claimants in one round settle the move for good, even when a later round hears the new
// address alone; the other moves go on as before.
TEST(VerifyMoves, ARoundWithTwoClaimantsIsNotUndoneByALaterRound) {
  FakeClock clock;
  const MacId other{0x00, 0x20, 0x4A, 0x00, 0x00, 0x02};
  // Round 1 hears kMac at both 51 and 30; round 2 hears kMac at 51 alone and the other device at
  // its new address.
  ScriptedRounds field(clock, {{{kMac, hostIp("10.0.0.51")}, {kMac, hostIp("10.0.0.30")}},
                               {{kMac, hostIp("10.0.0.51")}, {other, hostIp("10.0.0.52")}}});
  const std::vector<Move> moves = {{kMac, hostIp("10.0.0.21"), hostIp("10.0.0.51")},
                                   {other, hostIp("10.0.0.22"), hostIp("10.0.0.52")}};

  const std::vector<RowOutcome> outcomes = verifyMoves(field, clock, moves, {5s, 1s}, std::stop_token());

  // The claim from round 1 stands even though round 2 heard the new address alone.
  EXPECT_EQ(outcomes[0].status, RowStatus::NotSeen);
  EXPECT_EQ(outcomes[0].detail,
            "answered from 10.0.0.51 and 10.0.0.30 in one round: more than one host answers for its MAC-ID, so "
            "its answer from 10.0.0.51 confirms nothing");
  EXPECT_EQ(outcomes[1].status, RowStatus::Confirmed);
  // No third round, as both moves are decided after the second.
  EXPECT_EQ(field.queries, 2u);
}

}  // namespace
}  // namespace netvell::commission
