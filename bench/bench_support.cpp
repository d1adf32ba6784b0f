/*
 * Helpers the benchmarks share: min/median/max summaries of timings, their text, and checks that
 * print to stderr why a benchmark cannot run before it builds namespaces.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>

namespace netvell::bench {

Summary summarize(std::vector<double> values) {
  // Sorts its own copy. An even count averages the two middle values, so {3, 1, 2, 4} sorts to 1,
  // 2, 3, 4 and the median is (2 + 3) / 2 = 2.5.
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median =
      values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return Summary{values.front(), median, values.back()};
}

std::string summaryText(const Summary& summary, int decimals, const char* unit) {
  const char* format = "min %.*f / median %.*f / max %.*f %s";
  // A first snprintf with no buffer only measures the length. The string gets one more byte for
  // the terminating NUL, which is cut off again afterwards.
  const int length = std::snprintf(nullptr, 0, format, decimals, summary.min, decimals,
                                   summary.median, decimals, summary.max, unit);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, decimals, summary.min, decimals, summary.median,
                decimals, summary.max, unit);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool namespacesUsable(const char* benchmark) {
  const std::string reason = testing::netnsUnavailableReason();
  if (!reason.empty()) {
    std::fprintf(stderr, "%s: cannot run: %s\n", benchmark, reason.c_str());
    return false;
  }
  return true;
}

bool standardTopologyBuilt(const char* benchmark, testing::NetnsLab& lab,
                           testing::StandardTopology& net) {
  // The topology is built only once namespaces are known to work, so that failure gets its own
  // message.
  if (!namespacesUsable(benchmark)) {
    return false;
  }
  if (!buildStandardTopology(lab, net)) {
    std::fprintf(stderr, "%s: the test topology could not be built\n", benchmark);
    return false;
  }
  return true;
}

}  // namespace netvell::bench
