#pragma once

// What the benchmarks share: a summary of repeated measurements, and the check that test
// namespaces can be made before a benchmark that sends starts.

#include <string>
#include <vector>

namespace netvell::bench {

struct Summary {
  double min = 0;
  double median = 0;
  double max = 0;
};

// Of at least one value.
Summary summarize(std::vector<double> values);

// "min 1.2 / median 1.3 / max 1.5 ms" with `decimals` places and the unit.
std::string summaryText(const Summary& summary, int decimals, const char* unit);

// Whether namespaces can be made here; prints the reason on stderr when not.
bool namespacesUsable(const char* benchmark);

}  // namespace netvell::bench
