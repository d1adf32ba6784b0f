/*
 * Tests parseOptions for the device simulator. --device adds one device, and --device-range adds a
 * count of devices whose MAC-ID and IPv4 address both count up by one from the first. The restart
 * options set the restart delay and whether records are ignored. Bad input makes parseOptions
 * return false with an error that names the option.
 */
#include "tools/devsim/devsim_options.h"

#include <gtest/gtest.h>

namespace netvell::devsim {
namespace {

// Lets a test check only whether parsing succeeds, dropping the error text.
bool parse(std::vector<std::string> arguments, Options& options) {
  std::string error;
  return parseOptions(arguments, options, error);
}

TEST(DevsimOptions, DeviceRangeCountsMacIdsAndAddressesUpAcrossOctets) {
  Options options;
  // A range of 3 from MAC-ID :fe at .254 yields fe, ff and 1:00 at .254, .255 and 2.0, each
  // carrying into the next octet.
  ASSERT_TRUE(parse({"--device", "02:00:00:00:00:01@10.77.1.2", "--device-range", "02:00:00:00:00:fe@10.77.1.254",
                     "3"},
                    options));
  ASSERT_EQ(options.devices.size(), 4u);
  // addIfMissing is set for the range devices only.
  EXPECT_FALSE(options.devices[0].addIfMissing) << "single devices keep needing their address";
  const std::vector<std::pair<std::array<std::uint8_t, 6>, std::string>> expected = {
      {{0x02, 0, 0, 0, 0x00, 0xFE}, "10.77.1.254"},
      {{0x02, 0, 0, 0, 0x00, 0xFF}, "10.77.1.255"},
      {{0x02, 0, 0, 0, 0x01, 0x00}, "10.77.2.0"},
  };
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(options.devices[index + 1].mac, expected[index].first);
    EXPECT_EQ(options.devices[index + 1].address, expected[index].second);
    EXPECT_TRUE(options.devices[index + 1].addIfMissing);
  }
}

TEST(DevsimOptions, BadDeviceRangesAreRefused) {
  // Refused: a missing count, 0, more than 10000, a negative count, a short address, no MAC-ID,
  // and a first value whose range would run past the last address or MAC-ID.
  const std::vector<std::vector<std::string>> rows = {
      {"--device-range", "02:00:00:00:00:01@10.77.1.2"},
      {"--device-range", "02:00:00:00:00:01@10.77.1.2", "0"},
      {"--device-range", "02:00:00:00:00:01@10.77.1.2", "10001"},
      {"--device-range", "02:00:00:00:00:01@10.77.1.2", "-1"},
      {"--device-range", "02:00:00:00:00:01@10.77.1", "2"},
      {"--device-range", "10.77.1.2", "2"},
      {"--device-range", "02:00:00:00:00:01@255.255.255.255", "2"},
      {"--device-range", "ff:ff:ff:ff:ff:ff@10.77.1.2", "2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.back());
    Options options;
    std::string error;
    EXPECT_FALSE(parseOptions(row, options, error));
    EXPECT_NE(error.find("--device-range"), std::string::npos) << error;
  }
  Options edge;
  // Two devices from fe and .254 end exactly at the all-ones MAC-ID and address, so the range
  // fits.
  EXPECT_TRUE(parse({"--device-range", "ff:ff:ff:ff:ff:fe@255.255.255.254", "2"}, edge)) << "the last values fit";
}

TEST(DevsimOptions, RestartOptions) {
  Options options;
  ASSERT_TRUE(parse({"--device", "02:00:00:00:00:01@10.77.1.2"}, options));
  // Defaults: a 1500 ms delay, and records are acted on.
  EXPECT_EQ(options.restartDelayMs, 1500);
  EXPECT_FALSE(options.ignoreRecords);
  // The same options object is parsed again, and only the options given change.
  ASSERT_TRUE(parse({"--restart-delay", "0", "--ignore-records"}, options));
  EXPECT_EQ(options.restartDelayMs, 0);
  EXPECT_TRUE(options.ignoreRecords);
  // A delay that is not a number is refused.
  EXPECT_FALSE(parse({"--device", "02:00:00:00:00:01@10.77.1.2", "--restart-delay", "soon"}, options));
}

}  // namespace
}  // namespace netvell::devsim
