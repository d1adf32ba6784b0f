#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commission/history_store.h"
#include "commission/plan.h"
#include "commission/plan_runner.h"
#include "commission/row_status.h"
#include "commission/run_context.h"
#include "commission/run_history.h"

namespace netvell::commission {

// Keeps a plan run's written devices in the history as the run goes: each wave's devices kept
// (durably) as soon as their records went out, before their verification begins, and each
// verification as a line of its own after it. Every front end that runs a plan keeps it so.
// Used by the thread that runs the plan; `store` and `context` outlive it.
class RunJournal {
 public:
  RunJournal(HistoryStore& store, const RunContext& context, std::string program, RunAdapter adapter,
             std::string run, const std::vector<PlanRow>& rows, bool verificationFollows);

  // Why no line could be kept, found before anything is sent; nothing when lines can be.
  std::optional<std::string> problem() const;

  // The run's hooks; `waveBegins` and `waveEnds` pass on to the front end's own (a stop held).
  WriteHooks hooks(std::function<void()> waveBegins = {}, std::function<void()> waveEnds = {});

  // The first verification line that could not be kept, if any: the devices' own lines are
  // kept, their verification is only in the report.
  const std::optional<std::string>& verificationFailure() const { return verificationFailure_; }

 private:
  bool written(const std::vector<std::size_t>& wave, const std::vector<RowOutcome>& outcomes, std::string& why);
  void verified(const std::vector<std::size_t>& settled, const std::vector<RowOutcome>& outcomes);

  HistoryStore& store_;
  const RunContext& context_;
  const std::string program_;
  const RunAdapter adapter_;
  const std::string run_;
  const std::vector<PlanRow>& rows_;
  const bool verificationFollows_;
  std::optional<std::string> verificationFailure_;
};

}  // namespace netvell::commission
