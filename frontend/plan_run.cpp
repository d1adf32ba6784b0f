/*
 * Ties a plan run to its journal, and builds the facts, stamp and text of a run's report.
 * KeptPlanRun holds only a reference to the plan, so the plan must outlive it. It hands the runner
 * the journal's hooks around the given wave callbacks. reportFormatOf picks the format that
 * reportText then writes.
 */
#include "frontend/plan_run.h"

#include <algorithm>
#include <chrono>

#include "commission/history_fields.h"

namespace netvell::frontend {

// The journal is told whether a verification follows: it does only when verifyBound is above zero.
KeptPlanRun::KeptPlanRun(commission::HistoryStore& history, const commission::RunContext& context,
                         std::string program, commission::RunAdapter adapter, std::string runId, const commission::ValidPlan& plan,
                         const commission::RunnerLimits& limits)
    : plan_(plan),
      journal_(history, context, std::move(program), std::move(adapter), std::move(runId), plan.rows(),
               limits.verifyBound.count() > 0) {}

commission::PlanResult KeptPlanRun::run(commission::PlanRunner& runner, std::stop_token stop,
                                        commission::WriteConfirmation confirm, std::function<void()> waveBegins,
                                        std::function<void()> waveEnds) {
  commission::RunChoices choices;
  choices.confirm = std::move(confirm);
  // The journal supplies the hooks, taking the wave callbacks to go with them.
  choices.hooks = journal_.hooks(std::move(waveBegins), std::move(waveEnds));
  return runner.run(plan_, std::move(stop), choices);
}

commission::RunFacts runFacts(const commission::RunContext& context, std::chrono::system_clock::time_point started,
                              const std::string& adapterAddress, const std::string& program, const std::string& version) {
  return {commission::utcTimeText(started), context.user, context.host, adapterAddress, program, version};
}

commission::RunStamp runStamp(std::string id, Clock::TimePoint start, Clock& clock) {
  return {std::move(id), std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start)};
}

ReportFormat reportFormatOf(std::string_view fileName) {
  constexpr std::string_view kJson = ".json";
  // A name shorter than ".json" cannot end in it, and the unsigned subtraction below would wrap
  // and make substr throw, so such names get CSV.
  if (fileName.size() < kJson.size()) return ReportFormat::Csv;
  const std::string_view end = fileName.substr(fileName.size() - kJson.size());
  // Only A to Z are lowered before comparing with ".json"; e.g. "Run.JSON" ends in ".JSON", which
  // matches and gives JSON.
  const bool json = std::equal(end.begin(), end.end(), kJson.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
  return json ? ReportFormat::Json : ReportFormat::Csv;
}

std::string reportText(ReportFormat format, const commission::RunStamp& run, const std::string& adapterName,
                       const std::vector<commission::PlanRow>& rows,
                       const std::vector<commission::RowOutcome>& outcomes) {
  return format == ReportFormat::Json ? commission::runReportJson(run, adapterName, rows, outcomes)
                                      : commission::runReportCsv(rows, outcomes);
}

}  // namespace netvell::frontend
