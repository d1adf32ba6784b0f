/*
 * Builds the sentences every front end shows around a run, and chooses which note a run's end
 * needs. It covers button names, the write question and its confirmation, the load and replace
 * messages, and the status-count and summary lines. Each function maps counts, outcomes or plan
 * rows to one string or enum value and keeps no state. rowsToWrite and writeConfirmationText both
 * read the checked outcomes, where a row's status decides whether it is written. statusCountsText
 * serves both runSummaryText and the progress line once a run has ended.
 */
#include "frontend/run_texts.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "commission/address_range.h"

namespace netvell::frontend {

using commission::RowOutcome;
using commission::RowStatus;

std::string runKindName(RunKind kind) {
  switch (kind) {
    case RunKind::Discover: return "Discover";
    case RunKind::Fill: return "Fill addresses";
    case RunKind::Check: return "Check";
    case RunKind::Assign: break;
  }
  // Assign, and any value not listed in the switch, fall through to here.
  return "Assign all";
}

std::size_t rowsToWrite(const std::vector<RowOutcome>& checked, commission::WriteConsent consent) {
  switch (consent) {
    case commission::WriteConsent::Declined: return 0;
    case commission::WriteConsent::Ready: return countOf(checked, RowStatus::Ready);
    case commission::WriteConsent::ReadyAndInPlace: break;
  }
  // With ReadyAndInPlace, 3 ready rows and 2 in place make a question about 5 devices.
  return countOf(checked, RowStatus::Ready) + countOf(checked, RowStatus::InPlace);
}

std::string writeQuestionText(std::size_t writing, std::size_t of, const std::string& adapterName) {
  return "Write new settings into " + std::to_string(writing) + " of " + std::to_string(of) + " devices on " +
         adapterName + "?";
}

std::string writeConfirmationText(const std::vector<commission::PlanRow>& rows, const std::vector<RowOutcome>& checked,
                                  const std::string& adapterName) {
  std::vector<std::uint32_t> ips;
  std::set<std::uint32_t> masks;
  std::set<std::uint32_t> gateways;
  // The loop stops at the shorter of the two lists, so a row counts only when both lists hold it.
  for (std::size_t row = 0; row < rows.size() && row < checked.size(); ++row) {
    if (checked[row].status != RowStatus::Ready) continue;
    ips.push_back(rows[row].ip);
    masks.insert(rows[row].mask);
    gateways.insert(rows[row].gateway);
  }
  // The devices in place are offered beside this question.
  if (ips.empty()) return "Write no device on " + adapterName + "? No row is ready; their status says why.";
  // The range runs from the lowest to the highest new address by value, whatever their table
  // order; one device, or rows sharing one address, show a single address.
  const auto [lowest, highest] = std::minmax_element(ips.begin(), ips.end());
  std::string text = "Write " + std::to_string(ips.size()) + (ips.size() == 1 ? " device" : " devices") + " on " +
                     adapterName + ": " + commission::dottedAddress(*lowest);
  if (*highest != *lowest) text += " \xE2\x80\x93 " + commission::dottedAddress(*highest);
  text += " / " + (masks.size() == 1 ? commission::dottedAddress(*masks.begin()) : std::string("several masks"));
  // Since ips is not empty, gateways holds at least one value here; a single gateway of 0 reads as
  // no gateway.
  text += gateways.size() > 1      ? ", several gateways"
          : *gateways.begin() == 0 ? ", no gateway"
                                   : ", gateway " + commission::dottedAddress(*gateways.begin());
  text += "?";
  // This counts every checked row that is not ready, including any beyond the end of rows: 20
  // checked with 18 ready adds "The other 2 rows are not written".
  if (const std::size_t left = checked.size() - ips.size(); left > 0) {
    text += " The other " + std::to_string(left) + (left == 1 ? " row is" : " rows are") +
            " not written; their status says why.";
  }
  return text;
}

std::string replaceQuestionText(const std::string& fileName) {
  return "The table has changes that are not saved. Replace its rows with the plan of " + fileName + "?";
}

std::string loadedText(std::size_t rows, std::size_t invalid, const std::string& fileName) {
  std::string text = std::to_string(rows) + " rows loaded from " + fileName + ".";
  if (invalid > 0) {
    text += " " + std::to_string(invalid) + " of them " + (invalid == 1 ? "is" : "are") +
            " invalid (their cells are marked).";
  }
  return text;
}

std::size_t invalidRows(const commission::ParsedPlan& plan) {
  std::set<int> lines;
  for (const commission::PlanProblem& problem : plan.problems) lines.insert(problem.line);
  // A row counts once, whether it is marked invalid itself or is named by one or more problems.
  return static_cast<std::size_t>(std::count_if(plan.rows.begin(), plan.rows.end(), [&lines](const commission::PlanRow& row) {
    return !row.valid || lines.count(row.line) > 0;
  }));
}

std::string rewriteOfferText(std::size_t inPlace) {
  if (inPlace == 0) return {};
  return "Also rewrite the " + std::to_string(inPlace) + " devices already at their address (for a new mask or gateway)";
}

std::string statusCountsText(const std::vector<RowOutcome>& outcomes) {
  std::string text;
  for (const auto& [status, count] : commission::statusCounts(outcomes)) {
    text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + commission::rowStatusWord(status);
  }
  return text;
}

std::string runSummaryText(const std::vector<RowOutcome>& outcomes, std::chrono::milliseconds elapsed) {
  char seconds[32];
  // The time is shown in tenths of a second: 7100 ms prints as 7.1.
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(elapsed.count()) / 1000.0);
  const std::string counts = statusCountsText(outcomes);
  return std::to_string(outcomes.size()) + (outcomes.size() == 1 ? " row" : " rows") + " in " + seconds + " s" +
         (counts.empty() ? "" : ": " + counts);
}

RunEndNote runEndNote(const commission::PlanResult& result) {
  switch (result.end) {
    case commission::PlanEnd::Finished: return RunEndNote::None;
    case commission::PlanEnd::QueryFailed: return RunEndNote::QueryFailed;
    case commission::PlanEnd::Declined: return RunEndNote::Declined;
    case commission::PlanEnd::Stopped:
      // Whether any record went out decides whether a stopped run may have written devices.
      return result.anyRecordSent ? RunEndNote::StoppedAfterRecords : RunEndNote::StoppedBeforeRecords;
    case commission::PlanEnd::JournalFailed: break;
  }
  // JournalFailed, and any value not listed in the switch, reach here.
  return RunEndNote::HistoryFailed;
}

}  // namespace netvell::frontend
