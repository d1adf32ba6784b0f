#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "netcheck/network_check.h"
#include "netcheck/network_text.h"

// Findings picked out by their kinds, for the network check's tests.
namespace netvell::netcheck::testing {

// Kinds by their stable words, which name them in a failure.
inline std::vector<std::string> kindsOf(const std::vector<Finding>& findings) {
  std::vector<std::string> kinds;
  for (const Finding& finding : findings) kinds.push_back(findingKindWord(finding.kind));
  return kinds;
}

inline std::vector<Finding> ofKind(const std::vector<Finding>& findings, const std::string& kind) {
  std::vector<Finding> found;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(found),
               [&](const Finding& f) { return findingKindWord(f.kind) == kind; });
  return found;
}

// The one finding of a kind; fails the test when there is not exactly one.
inline Finding only(const std::vector<Finding>& findings, const std::string& kind) {
  const std::vector<Finding> found = ofKind(findings, kind);
  EXPECT_EQ(found.size(), 1u) << kind << " in:\n" << findingsText(findings);
  return found.empty() ? Finding{} : found.front();
}

}  // namespace netvell::netcheck::testing
