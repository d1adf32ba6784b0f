#pragma once

// What the benchmarks share: a summary of repeated measurements, the check that test
// namespaces can be made before a benchmark that sends starts, and the tests' topology.

#include <string>
#include <vector>

#include "tests/net/support/netns_lab.h"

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

// Builds the tests' standard topology (host and segments a and b) in `lab`, once namespaces
// are usable; prints why on stderr when it cannot.
bool standardTopologyBuilt(const char* benchmark, testing::NetnsLab& lab,
                           testing::StandardTopology& net);

}  // namespace netvell::bench
