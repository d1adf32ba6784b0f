#pragma once

#include "commission/plan_runner.h"
#include "tools/cli/cli_arguments.h"
#include "tools/cli/cli_commands.h"

namespace netvell::cli {

// `netvell-cli plan make|check|run`, on the thread that owns the manager; the exit status.
int runPlanMake(const PlanMakeRequest& request, CliPorts& ports);
int runPlanCheck(const PlanCheckRequest& request, CliPorts& ports);
int runPlanRun(const PlanRunRequest& request, CliPorts& ports);
// What the runner of `plan check` and `plan run` works within, from their options.
commission::RunnerLimits runnerLimits(const PlanCheckRequest& request);
commission::RunnerLimits runnerLimits(const PlanRunRequest& request);
// Needs no network: reads the report and prints its plan on `out`.
int runPlanFromReport(const PlanFromReportRequest& request, std::ostream& out, std::ostream& err);

}  // namespace netvell::cli
