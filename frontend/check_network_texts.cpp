#include "frontend/check_network_texts.h"

#include <algorithm>

#include "netcheck/network_text.h"

namespace netvell::frontend {

using netcheck::Finding;
using netcheck::Severity;

std::string findingsSummaryText(const std::vector<Finding>& findings) {
  std::string counts;
  for (const Severity severity : {Severity::Problem, Severity::Warning, Severity::Note, Severity::Ok}) {
    const auto count = std::count_if(findings.begin(), findings.end(),
                                     [&](const Finding& finding) { return finding.severity == severity; });
    if (count == 0) continue;
    const bool plural = count != 1 && severity != Severity::Ok;  // "6 ok", not "6 oks"
    counts += (counts.empty() ? "" : ", ") + std::to_string(count) + " " + netcheck::severityWord(severity) +
              (plural ? "s" : "");
  }
  return "Worst: " + netcheck::severityWord(netcheck::worstSeverity(findings)) + " (" + counts + ").";
}

std::string findingPlaceText(const Finding& finding) { return finding.adapter.value_or("This computer"); }

}  // namespace netvell::frontend
