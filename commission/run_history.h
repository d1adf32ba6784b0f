#pragma once

#include <string>
#include <vector>

#include "commission/history.h"
#include "commission/plan.h"
#include "commission/run_context.h"
#include "commission/row_status.h"

namespace netvell::commission {

// Records went out to the row's device (both, or Setup-Record0 alone): the row belongs in the
// history.
bool wasWritten(const RowOutcome& outcome);

// The adapter a run went through, as the history names it.
struct RunAdapter {
  std::string name;     // friendly name
  std::string address;  // its IPv4 address, dotted
};

// The lines of a wave of rows whose records have just gone out, to be appended at once: one
// per written row (rows and outcomes in plan order), outcome "written" ("record7-failed" for
// Setup-Record0 alone, which nobody verifies), under `run`, with `program` and the context's
// time now, user and host; verification "pending" when `verificationFollows`, else "off".
std::vector<HistoryEntry> writtenHistoryEntries(const RunContext& context, const std::vector<PlanRow>& rows,
                                                const std::vector<RowOutcome>& outcomes,
                                                const RunAdapter& adapter, const std::string& program,
                                                const std::string& run, bool verificationFollows);

// What a verification line says of a written device's status after its verification: the
// status word when it was looked for (confirmed, still-at-old-address, not-seen), "off" when
// it was not after all (stopped, or the query could not be sent).
std::string verificationWord(RowStatus status);

// One device's verification line in `run`, the context's time now.
HistoryVerification historyVerificationNow(const RunContext& context, const std::string& run, const MacId& mac,
                                           const std::string& word);

// The verification lines of a run's rows after its verification: one per written row, with
// the verificationWord of its status.
std::vector<HistoryVerification> verificationHistoryLines(const RunContext& context, const std::vector<PlanRow>& rows,
                                                          const std::vector<RowOutcome>& outcomes,
                                                          const std::string& run);

}  // namespace netvell::commission
