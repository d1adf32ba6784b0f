#include "frontend/run_texts.h"

#include <cstdio>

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
  return "Assign all";
}

std::size_t rowsToWrite(const std::vector<RowOutcome>& checked, commission::WriteConsent consent) {
  switch (consent) {
    case commission::WriteConsent::Declined: return 0;
    case commission::WriteConsent::Ready: return countOf(checked, RowStatus::Ready);
    case commission::WriteConsent::ReadyAndInPlace: break;
  }
  return countOf(checked, RowStatus::Ready) + countOf(checked, RowStatus::InPlace);
}

std::string writeQuestionText(std::size_t writing, std::size_t of, const std::string& adapterName) {
  return "Write new settings into " + std::to_string(writing) + " of " + std::to_string(of) + " devices on " +
         adapterName + "?";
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
      return result.anyRecordSent ? RunEndNote::StoppedAfterRecords : RunEndNote::StoppedBeforeRecords;
    case commission::PlanEnd::JournalFailed: break;
  }
  return RunEndNote::HistoryFailed;
}

}  // namespace netvell::frontend
