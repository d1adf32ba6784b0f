#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "commission/plan_runner.h"
#include "commission/run_context.h"
#include "commission/run_history.h"
#include "commission/run_journal.h"
#include "commission/run_report.h"
#include "link/net/clock.h"

namespace netvell::frontend {

// A plan run as every front end keeps it: each wave's written devices in the history before
// their verification, each verification as a line of its own after it, under the program's
// name and the run's id; a verification follows exactly when the limits give it time. A run
// stopped during its verification keeps the written devices' lines, and their verification
// says "off" where it was cut short.
// Threads: the thread that runs the plan.
class KeptPlanRun {
 public:
  KeptPlanRun(commission::HistoryStore& history, const commission::RunContext& context, std::string program,
              commission::RunAdapter adapter,
              std::string runId, const commission::ValidPlan& plan, const commission::RunnerLimits& limits);

  // Runs the plan on `runner`, asking `confirm` before anything is written. `waveBegins` and
  // `waveEnds` go round each wave's writing, for a front end that holds its stop signals back.
  commission::PlanResult run(commission::PlanRunner& runner, std::stop_token stop,
                             commission::WriteConfirmation confirm, std::function<void()> waveBegins = {},
                             std::function<void()> waveEnds = {});

  // The first verification line that could not be kept, if any.
  const std::optional<std::string>& verificationFailure() const { return journal_.verificationFailure(); }

 private:
  const commission::ValidPlan& plan_;
  commission::RunJournal journal_;
};

// Who began a check or run and on which computer (the context's user and host), when
// (`started`, in UTC to the second, as the history's times) and with what, for its report: the
// same facts whichever front end wrote it.
commission::RunFacts runFacts(const commission::RunContext& context, std::chrono::system_clock::time_point started,
                              const std::string& adapterAddress, const std::string& program, const std::string& version);

// A check's or run's stamp for its report: its id and the time since `start`.
commission::RunStamp runStamp(std::string id, Clock::TimePoint start, Clock& clock);

// How a report is written: JSON when the file's name ends in .json (any case), else CSV.
enum class ReportFormat { Json, Csv };
ReportFormat reportFormatOf(std::string_view fileName);

std::string reportText(ReportFormat format, const commission::RunStamp& run, const std::string& adapterName,
                       const std::vector<commission::PlanRow>& rows,
                       const std::vector<commission::RowOutcome>& outcomes);

}  // namespace netvell::frontend
