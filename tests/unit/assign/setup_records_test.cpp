/*
 * Checks how BuildSetupRecords lays out its two records and how DeviceClassFromModel maps model
 * texts to classes. Each test builds records from fixed inputs, then compares either a whole
 * record or single bytes at known offsets. Whole records are written as offset/value pairs with
 * recordWith. The table-driven tests loop over rows under SCOPED_TRACE, so a failure names the
 * model, mask or text that broke.
 */
#include "assign/setup_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace netvell {
namespace {

// The record with the given bytes at the given offsets and zero everywhere else.
template <std::size_t N>
std::array<std::uint8_t, N> recordWith(const std::vector<std::pair<std::size_t, std::uint8_t>>& bytes) {
  // Value-initialized, so every offset not listed stays zero; a later pair for the same offset
  // overwrites an earlier one. Offsets are not checked, so each must be below N.
  std::array<std::uint8_t, N> record{};
  for (auto [offset, value] : bytes) record[offset] = value;
  return record;
}

TEST(SetupRecords, ExampleBuildsByteForByte) {
  const SetupRecords records =
      BuildSetupRecords(DeviceClassFromModel("Velmar R-2210-11"), 0xC0A848DF, 0xFFFFFF00, 0xC0A848FE);
  EXPECT_EQ(records.record0,
            (recordWith<124>({{1, 0x01}, {3, 0xFD}, {4, 0xC0}, {5, 0xA8}, {6, 0x48}, {7, 0xDF},
                              {10, 0x08}, {16, 0xC0}, {17, 0xA8}, {18, 0x48}, {19, 0xFE},
                              {20, 0x7C}, {21, 0x08}, {24, 0x11}, {25, 0x27}, {32, 0xC0},
                              {80, 0xC0}})));
  EXPECT_EQ(records.record7,
            (recordWith<130>({{3, 0xC7}, {4, 0x0A}, {5, 0x06}, {6, 0x0B}, {13, 0x80}, {17, 0x80},
                              {18, 0x80}})));
}

TEST(SetupRecords, ModelsSelectTheirRecord7Bytes) {
  struct Row {
    const char* model;
    DeviceClass deviceClass;
    std::array<std::uint8_t, 3> bytes4to6;
  };
  // Class 2 models share 0A 06 0B. Class 0 differs only at byte 5 (0x0D) and class 1 only at byte
  // 6 (0x0D).
  const Row rows[] = {
      {"Velmar R-2210-11", 2, {0x0A, 0x06, 0x0B}}, {"Velmar T-2210-11", 2, {0x0A, 0x06, 0x0B}},
      {"Velmar W-2210-11", 2, {0x0A, 0x06, 0x0B}}, {"Velmar K-3310-11", 2, {0x0A, 0x06, 0x0B}},
      {"Velmar K-3320-11", 0, {0x0A, 0x0D, 0x0B}}, {"Velmar K-3330-11", 0, {0x0A, 0x0D, 0x0B}},
      {"Velmar Z-2210-15", 1, {0x0A, 0x06, 0x0D}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    ASSERT_EQ(DeviceClassFromModel(row.model), row.deviceClass);
    // Address, mask and gateway are zero, so only the class varies between rows.
    const auto record7 = BuildSetupRecords(row.deviceClass, 0, 0, 0).record7;
    const std::array<std::uint8_t, 3> bytes4to6 = {record7[4], record7[5], record7[6]};
    EXPECT_EQ(bytes4to6, row.bytes4to6);
  }
}

TEST(SetupRecords, TextsNamingNoModelAreClass3) {
  // Matching is exact: lower case, a leading or trailing space, an empty text, and a model number
  // one part short or one digit long all fail to match.
  for (const char* text : {"velmar r-2210-11", "Velmar R-2210-11 ", " Velmar R-2210-11", "",
                           "Velmar R-2210", "Velmar R-2210-111"}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_EQ(DeviceClassFromModel(text), kNoKnownModel);
  }
  // The length 17 keeps the embedded NUL inside the string, so a known model followed by a NUL
  // still does not match.
  EXPECT_EQ(DeviceClassFromModel(std::string("Velmar R-2210-11\0", 17)), kNoKnownModel);
}

TEST(SetupRecords, HostBitCountIsThePositionOfTheLowestSetMaskBit) {
  struct Row {
    const char* name;
    std::uint32_t mask;
    std::uint8_t count;
  };
  // The count is the index of the lowest set bit, not the number of zero bits. 0xFFFF00FF has bit
  // 0 set, so it gives 0 despite its eight zero bits, and 0x80000000 gives 31. An all-zero mask
  // has no set bit and gives 32.
  const Row rows[] = {
      {"255.255.255.0", 0xFFFFFF00, 8},   {"255.255.0.0", 0xFFFF0000, 16},
      {"255.255.255.252", 0xFFFFFFFC, 2}, {"255.255.255.255", 0xFFFFFFFF, 0},
      {"0.0.0.0", 0x00000000, 32},        {"255.255.0.255", 0xFFFF00FF, 0},
      {"255.0.255.0", 0xFF00FF00, 8},     {"128.0.0.0", 0x80000000, 31},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BuildSetupRecords(2, 0, row.mask, 0).record0[10], row.count);
  }
}

// Another address, mask and gateway than the example's land at the same places.
TEST(SetupRecords, AddressMaskAndGatewayLandAtTheirPlaces) {
  const SetupRecords records = BuildSetupRecords(1, 0x0A000001, 0xFFFF0000, 0x0A0000FE);
  EXPECT_EQ(std::vector<std::uint8_t>(records.record0.begin() + 4, records.record0.begin() + 8),
            (std::vector<std::uint8_t>{0x0A, 0x00, 0x00, 0x01}));
  EXPECT_EQ(records.record0[10], 16);
  EXPECT_EQ(std::vector<std::uint8_t>(records.record0.begin() + 16, records.record0.begin() + 20),
            (std::vector<std::uint8_t>{0x0A, 0x00, 0x00, 0xFE}));
  EXPECT_EQ(records.record7[5], 0x06);
  EXPECT_EQ(records.record7[6], 0x0D);
}

}  // namespace
}  // namespace netvell
