#pragma once

#include <string>
#include <vector>

#include "netcheck/network_check.h"

// The network check's findings in words: for people as text, for scripts as JSON.
namespace netvell::netcheck {

// "ok", "note", "warning", "problem".
std::string severityWord(Severity severity);
// "reverse-path-strict", "port-held", ...: stable names for scripts.
std::string findingKindWord(const FindingKind& kind);

// One finding in sentences: what was found, what it means for Netvell, what to do (empty
// when nothing needs doing).
struct FindingWords {
  std::string found;
  std::string meaning;
  std::string action;
};
FindingWords findingWords(const Finding& finding);

// The command the finding's action names, written so that it pastes into a shell as it is
// (names quoted where a shell would read them otherwise); empty when the action names no
// command, or only an example to adapt.
std::string findingCommand(const Finding& finding);

// The findings counted in a sentence, gravest first: "1 problem and 2 warnings; the other 6
// findings are ok.", "All 6 findings are ok."
std::string findingsSummary(const std::vector<Finding>& findings);

// A block per finding: severity and adapter, then the three sentences, indented; for a
// terminal, so names from the system are shown with their control characters escaped.
std::string findingsText(const std::vector<Finding>& findings);

// {"worst": "warning", "findings": [{"severity", "kind", "adapter" (null for the machine),
//   "found", "meaning", "action", "details": {...}}, ...]}, indented, ending in a line feed.
std::string findingsJson(const std::vector<Finding>& findings);

}  // namespace netvell::netcheck
