/*
 * Checks freeAddresses, which walks upward from a first address and collects the requested count
 * of addresses that no device in the field answers. Addresses in the taken set are passed over
 * without a probe. A probe that fails leaves its address out of the result and lists it as
 * unchecked. A stop token that has already been requested ends the walk before any probe.
 */
#include "commission/free_addresses.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_device_field.h"

namespace netvell::commission {
namespace {

using testing::FakeClock;
using testing::FakeDeviceField;

constexpr std::uint32_t kMask = 0xFFFFFF00u;
std::uint32_t at(std::uint32_t host) { return 0x0A000100u | host; }  // 10.0.1.host

class FreeAddressesTest : public ::testing::Test {
 protected:
  // Every search runs against this fixture's field, clock and taken set, with kMask and an empty
  // braced argument; the tests vary only the start, the count and the stop token.
  FreeAddresses find(std::uint32_t first, std::size_t count, std::stop_token stop = {}) {
    return freeAddresses(field_, clock_, first, kMask, count, taken_, {}, stop);
  }
  FakeClock clock_;
  FakeDeviceField field_{clock_};
  std::set<std::uint32_t> taken_;
};

TEST_F(FreeAddressesTest, WalksPastARunOfHostsLongerThanOneBatch) {
  // Hosts 10 through 39 answer, which is 30 in a row. With 41 taken, the first two free addresses
  // from 10 are 40 and 42.
  for (std::uint32_t host = 10; host < 40; ++host) field_.addHost(at(host), std::nullopt);
  taken_ = {at(41)};
  const FreeAddresses found = find(at(10), 2);
  EXPECT_EQ(found.range.end, RangeEnd::Complete);
  EXPECT_EQ(found.range.addresses, (std::vector<std::uint32_t>{at(40), at(42)}));
  const std::vector<std::uint32_t> probed = field_.probed();
  EXPECT_EQ(std::count(probed.begin(), probed.end(), at(41)), 0) << "a taken address is not probed";
  EXPECT_FALSE(found.stopped);
}

TEST_F(FreeAddressesTest, AnAddressThatCouldNotBeProbedIsSkippedAndNamed) {
  field_.failProbeOf(at(2));
  const FreeAddresses found = find(at(1), 2);
  EXPECT_EQ(found.range.addresses, (std::vector<std::uint32_t>{at(1), at(3)}));
  ASSERT_EQ(found.unchecked.size(), 1u);
  EXPECT_EQ(found.unchecked[0].address, at(2));
  EXPECT_EQ(found.unchecked[0].detail, "Operation not permitted");
}

TEST_F(FreeAddressesTest, AStopProbesNothingMoreAndSaysSo) {
  std::stop_source stop;
  stop.request_stop();
  const FreeAddresses found = find(at(1), 3, stop.get_token());
  EXPECT_TRUE(found.stopped);
  EXPECT_TRUE(found.range.addresses.empty());
  EXPECT_TRUE(field_.probed().empty());
}

}  // namespace
}  // namespace netvell::commission
