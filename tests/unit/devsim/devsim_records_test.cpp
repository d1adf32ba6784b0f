/*
 * Tests the simulator's side of the setup records. Setup-Record0 is decoded into address, mask and
 * gateway, Setup-Record7 into a device class, and any datagram that is not exactly one of them is
 * refused. The records come from BuildSetupRecords, the program's own builder, so encoding and
 * decoding are checked against each other. DeviceRestart restarts a device when a good record 7
 * follows a record 0 within kRecordPairWindow; the restart stays pending until due() and ends with
 * finish(), which gives the new settings and the interface the records came in on.
 */
#include "tools/devsim/devsim_records.h"
#include "tools/devsim/devsim_restart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/setup_records.h"

namespace netvell::devsim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Copies a fixed-size record into a vector, so it can be cut, grown or changed.
template <std::size_t N>
Bytes bytesOf(const std::array<std::uint8_t, N>& record) {
  return Bytes(record.begin(), record.end());
}

// What the program sends is what the device reads, for every device class.
TEST(DevsimRecords, RecordsBuiltByTheProgramDecodeToTheirSettings) {
  struct Row {
    const char* name;
    NewSettings sent;
    std::uint32_t maskRead;
  };
  // maskRead is the mask after decoding. The record carries only the count of host bits, so
  // 0xFF00FF00, which ends in eight zero bits, reads back as the /24 mask 0xFFFFFF00.
  const Row rows[] = {
      {"/24 with gateway", {0xC0A848DF, 0xFFFFFF00, 0xC0A848FE}, 0xFFFFFF00},
      {"/8, no gateway", {0x0A000005, 0xFF000000, 0}, 0xFF000000},
      {"/32", {0x0A4D0132, 0xFFFFFFFF, 0x0A4D0101}, 0xFFFFFFFF},
      {"/1", {0xAC100001, 0x80000000, 0xAC100002}, 0x80000000},
      {"no mask bit", {0x0A4D0132, 0, 0}, 0},
      {"all ones address", {0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF}, 0xFFFFFF00},
      // The record holds only the count of host bits: a mask with holes is not carried whole.
      {"mask with holes", {0x0A4D0132, 0xFF00FF00, 0}, 0xFFFFFF00},
  };
  for (const Row& row : rows) {
    // Every known class and kNoKnownModel must come back unchanged from record 7.
    for (const DeviceClass deviceClass : {0, 1, 2, kNoKnownModel}) {
      SCOPED_TRACE(std::string(row.name) + ", class " + std::to_string(deviceClass));
      const SetupRecords records = BuildSetupRecords(deviceClass, row.sent.address, row.sent.mask, row.sent.gateway);
      const std::optional<NewSettings> read = decodeSetupRecord0(records.record0);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(*read, (NewSettings{row.sent.address, row.maskRead, row.sent.gateway}));
      EXPECT_EQ(decodeSetupRecord7(records.record7), deviceClass);
      // Neither decoder accepts the other's record.
      EXPECT_FALSE(decodeSetupRecord0(records.record7));
      EXPECT_FALSE(decodeSetupRecord7(records.record0));
    }
  }
}

TEST(DevsimRecords, OtherDatagramsAreNoRecords) {
  const SetupRecords good = BuildSetupRecords(0, 0x0A4D0132, 0xFFFFFF00, 0x0A4D0101);
  // Returns a copy with one byte set, leaving the good record as it was.
  const auto changed = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  const auto withZeroAppended = [](Bytes bytes) {
    bytes.push_back(0);
    return bytes;
  };
  const Bytes record0 = bytesOf(good.record0);
  const Bytes record7 = bytesOf(good.record7);
  struct Row {
    const char* name;
    Bytes bytes;
  };
  // Each row is off by length, or differs from a good record in a single byte, or is not a record
  // at all; each of these must be refused.
  const std::vector<Row> rows = {
      {"empty", {}},
      {"query", {0x00, 0x01, 0x00, 0xF6}},
      {"record0 cut short", Bytes(record0.begin(), record0.end() - 1)},
      {"record0 with a byte more", withZeroAppended(record0)},
      {"record7 cut short", Bytes(record7.begin(), record7.end() - 1)},
      {"record7 with a byte more", withZeroAppended(record7)},
      {"record0 with another head", changed(record0, 3, 0xFE)},
      {"record0 with a fixed byte changed", changed(record0, 80, 0xC1)},
      {"record0 with a stray byte in its zeros", changed(record0, 123, 0x01)},
      {"record0 with 33 host bits", changed(record0, 10, 33)},
      {"record7 with another head", changed(record7, 3, 0xC6)},
      {"record7 with unknown model bytes", changed(record7, 6, 0x0D)},
      {"record7 with a stray byte in its zeros", changed(record7, 129, 0x80)},
      {"124 zero bytes", Bytes(124, 0)},
      {"130 bytes of ones", Bytes(130, 0xFF)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(decodeSetupRecord0(row.bytes));
    EXPECT_FALSE(decodeSetupRecord7(row.bytes));
  }
}

TEST(DevsimRecords, PrefixLengthAndHostAddresses) {
  // The prefix length counts the mask's leading one bits: 24, 32 and 0 here.
  EXPECT_EQ(prefixLength(0xFFFFFF00), 24);
  EXPECT_EQ(prefixLength(0xFFFFFFFF), 32);
  EXPECT_EQ(prefixLength(0), 0);
  for (const std::uint32_t address : {0x0A4D0132u, 0x01000000u, 0xDFFFFFFFu}) {
    EXPECT_TRUE(canBeHostAddress(address)) << std::hex << address;
  }
  // Refused here include zero and all ones.
  for (const std::uint32_t address : {0u, 0x00FFFFFFu, 0x7F000001u, 0xE0000001u, 0xF0000001u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(canBeHostAddress(address)) << std::hex << address;
  }
}

// A device's restarts from what it receives, step by step: (datagram, milliseconds from start).
TEST(DevsimRestart, PairsOfRecordsWithinTheWindowRestartTheDevice) {
  const SetupRecords toA = BuildSetupRecords(2, 0x0A4D0132, 0xFFFFFF00, 0x0A4D0101);
  // The second target has another mask and no gateway, so a restart can show which record 0 was
  // used.
  const SetupRecords toB = BuildSetupRecords(2, 0x0A4D0133, 0xFFFF0000, 0);
  const Bytes a0 = bytesOf(toA.record0);
  const Bytes b0 = bytesOf(toB.record0);
  const Bytes r7 = bytesOf(toA.record7);
  const Bytes query = {0x00, 0x01, 0x00, 0xF6};
  Bytes damaged7 = r7;
  // One changed byte is enough to make record 7 undecodable.
  damaged7[5] = 0x0E;
  // The pairing window in milliseconds, so steps can sit exactly at its edge.
  const std::int64_t window = kRecordPairWindow.count();
  struct Step {
    Bytes bytes;
    std::int64_t atMs;
  };
  struct Row {
    const char* name;
    std::vector<Step> steps;
    std::optional<std::uint32_t> newAddress;  // none: no restart
  };
  // A record 7 exactly at the window's end still pairs and one millisecond later it does not, so
  // the window is inclusive.
  const std::vector<Row> rows = {
      {"pair", {{a0, 0}, {r7, 500}}, 0x0A4D0132},
      {"a query between them", {{a0, 0}, {query, 100}, {r7, 500}}, 0x0A4D0132},
      {"record7 at the end of the window", {{a0, 0}, {r7, window}}, 0x0A4D0132},
      {"record7 after the window", {{a0, 0}, {r7, window + 1}}, std::nullopt},
      {"record7 before record0", {{r7, 0}, {a0, 500}}, std::nullopt},
      {"record0 alone", {{a0, 0}}, std::nullopt},
      {"a later record0 replaces the first", {{a0, 0}, {b0, 100}, {r7, 600}}, 0x0A4D0133},
      {"a damaged record7", {{a0, 0}, {damaged7, 500}}, std::nullopt},
      {"a damaged record7, then a good one", {{a0, 0}, {damaged7, 500}, {r7, 1000}}, 0x0A4D0132},
      // A restarting device takes nothing: the second pair comes during the restart.
      {"a second pair during the restart", {{a0, 0}, {r7, 500}, {b0, 600}, {r7, 1100}}, 0x0A4D0132},
  };
  const TimePoint start{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A 1500 ms restart delay, with records acted on.
    DeviceRestart device(1500ms, true);
    int restarts = 0;
    TimePoint restartedAt{};
    for (const Step& step : row.steps) {
      const TimePoint at = start + std::chrono::milliseconds(step.atMs);
      // take returns true only for the datagram that starts a restart; 7 is the interface it
      // arrived on.
      if (device.take(step.bytes, 7, at)) {
        ++restarts;
        restartedAt = at;
      }
    }
    EXPECT_EQ(restarts, row.newAddress ? 1 : 0);
    ASSERT_EQ(device.restarting(), row.newAddress.has_value());
    if (row.newAddress) {
      // The restart is due one delay after the record 7 that started it.
      EXPECT_EQ(device.due(), restartedAt + 1500ms);
      const Restart restart = device.finish();
      EXPECT_EQ(restart.settings.address, *row.newAddress);
      EXPECT_EQ(restart.interfaceIndex, 7);
      EXPECT_FALSE(device.restarting());
    }
  }
}

TEST(DevsimRestart, AfterARestartTheNextPairCountsAgain) {
  const SetupRecords first = BuildSetupRecords(0, 0x0A4D0132, 0xFFFFFF00, 0);
  const SetupRecords second = BuildSetupRecords(0, 0x0A4D0140, 0xFFFFFF00, 0);
  // With no delay, the restart is due at once.
  DeviceRestart device(0ms, true);
  const TimePoint now{};
  EXPECT_FALSE(device.take(first.record0, 2, now));
  EXPECT_TRUE(device.take(first.record7, 2, now));
  EXPECT_EQ(device.due(), now);
  EXPECT_EQ(device.finish().settings.address, 0x0A4D0132u);
  // The pair was used up: a lone record7 does nothing, a new pair restarts it again.
  EXPECT_FALSE(device.take(first.record7, 2, now));
  EXPECT_FALSE(device.take(second.record0, 3, now));
  EXPECT_TRUE(device.take(second.record7, 3, now));
  const Restart restart = device.finish();
  EXPECT_EQ(restart.settings.address, 0x0A4D0140u);
  // finish reports the interface of the latest pair, 3, not that of the first.
  EXPECT_EQ(restart.interfaceIndex, 3);
}

TEST(DevsimRestart, DeviceThatIgnoresRecordsNeverRestarts) {
  const SetupRecords records = BuildSetupRecords(0, 0x0A4D0132, 0xFFFFFF00, 0);
  // false makes the device ignore records, so no pair ever starts a restart.
  DeviceRestart device(0ms, false);
  EXPECT_FALSE(device.take(records.record0, 2, TimePoint{}));
  EXPECT_FALSE(device.take(records.record7, 2, TimePoint{}));
  EXPECT_FALSE(device.restarting());
}

}  // namespace
}  // namespace netvell::devsim
