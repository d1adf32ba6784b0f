#include "commission/run_id.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace netvell::commission {

std::string newRunId() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  std::array<char, 32> text{};
  std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
  // Runs started in the same second on other machines or by other programs stay apart.
  std::random_device random;
  const unsigned suffix = std::uniform_int_distribution<unsigned>(0, 0xFFFFFF)(random);
  length += static_cast<std::size_t>(std::snprintf(text.data() + length, text.size() - length, "-%06x", suffix));
  return std::string(text.data(), length);
}

}  // namespace netvell::commission
