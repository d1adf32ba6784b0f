#include "link/net/linux_reachability_probe.h"

#include <gtest/gtest.h>

#include "link/net/address_text.h"

namespace netvell {
namespace {

// Without any method allowed, a probe that would send reports a failure; one to an address
// where no single host can answer is Silent without trying: it never gets as far as a socket.
TEST(ReachabilityProbeTest, AddressesNoHostCanAnswerAreSilentWithoutSending) {
  LinuxReachabilityProbe probe(std::vector<ProbeMethod>{});
  for (const char* address : {"0.0.0.0", "255.255.255.255", "224.0.0.1", "240.1.2.3"}) {
    EXPECT_EQ(probe.probe(inetAddr(address), 2, std::nullopt).outcome, ProbeOutcome::Silent) << address;
  }
  const ProbeResult result = probe.probe(inetAddr("10.1.2.3"), 2, std::nullopt);
  EXPECT_EQ(result.outcome, ProbeOutcome::Failed);
  EXPECT_NE(result.errorCode, 0u);
}

}  // namespace
}  // namespace netvell
