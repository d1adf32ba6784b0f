// A flood of discovery answers, each with its own MAC-ID: how long the device table takes
// them in, and how long the front ends' work on them takes (each answer once, as discover
// lists them; the answers by MAC-ID, as plan make and the window's Discover group them).
// The table keeps the first 65,536 and counts the rest. In memory: nothing is sent.

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "commission/field_answers.h"
#include "link/device_entry.h"
#include "link/net/address_text.h"
#include "link/xport_manager.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

namespace {

using namespace netvell;

constexpr std::size_t kAnswers = 80000;

double timeMilliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

MacId macOf(std::size_t index) {
  return {0x02, 0x00, static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
          static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
}

}  // namespace

int main() {
  testing::FakeSocketLayer sockets;
  testing::FakeClock clock;
  testing::FakeInterfaceTables tables;
  testing::FakeErrorText errorText;
  XportManager manager(LinkPorts{sockets, clock, tables, errorText});

  std::vector<std::uint8_t> reply(kDiscoveryReplyLength, 0);
  std::vector<commission::FieldAnswer> answers;
  const double intake = timeMilliseconds([&] {
    for (std::size_t i = 0; i < kAnswers; ++i) {
      const MacId mac = macOf(i);
      std::copy(mac.begin(), mac.end(), reply.begin() + kReplyMacOffset);
      manager.addDevice(reply.data(), inetAddr("10.0.0.2"));
    }
  });
  std::vector<DeviceEntry> once;
  const double listing = timeMilliseconds([&] { once = eachAnswerOnce(manager.getDevices()); });
  // Unbounded here, as if every answer had been kept.
  for (std::size_t i = 0; i < kAnswers; ++i) answers.push_back({macOf(i), 0x0A000002});
  std::size_t grouped = 0;
  const double grouping = timeMilliseconds([&] { grouped = commission::answersByMac(answers).size(); });

  std::printf("%zu answers with distinct MAC-IDs\n", kAnswers);
  std::printf("  into the device table    %8.1f ms  (%zu kept, %zu not kept)\n", intake, manager.getDevices().size(),
              manager.getAnswersNotKept());
  std::printf("  each answer once         %8.1f ms  (%zu listed)\n", listing, once.size());
  std::printf("  answers by MAC-ID        %8.1f ms  (%zu MAC-IDs, all %zu answers)\n", grouping, grouped, kAnswers);
  return 0;
}
