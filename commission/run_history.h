#pragma once

#include <string>
#include <vector>

#include "commission/history.h"
#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell::commission {

// Both records went out to the row's device: the row belongs in the history.
bool wasWritten(RowStatus status);

// The adapter a run went through, as the history names it.
struct RunAdapter {
  std::string name;     // friendly name
  std::string address;  // its IPv4 address, dotted
};

// One history entry per written row of a run (rows and outcomes in plan order), each with
// `program` and the time now; verification "off" when the run did not verify or the row was
// only written, else the row's status word.
std::vector<HistoryEntry> runHistoryEntries(const std::vector<PlanRow>& rows,
                                            const std::vector<RowOutcome>& outcomes,
                                            const RunAdapter& adapter, const std::string& program,
                                            bool verified);

// The lines of a wave of rows whose records have just gone out, to be appended at once: one
// per written row (rows and outcomes in plan order), outcome "written", under `run`, with
// `program` and the time now; verification "pending" when `verificationFollows`, else "off".
std::vector<HistoryEntry> writtenHistoryEntries(const std::vector<PlanRow>& rows,
                                                const std::vector<RowOutcome>& outcomes,
                                                const RunAdapter& adapter, const std::string& program,
                                                const std::string& run, bool verificationFollows);

// What a verification line says of a written device's status after its verification: the
// status word when it was looked for (confirmed, still-at-old-address, not-seen), "off" when
// it was not after all (stopped, or the query could not be sent).
std::string verificationWord(RowStatus status);

// One device's verification line in `run`, the time now.
HistoryVerification historyVerificationNow(const std::string& run, const MacId& mac, const std::string& word);

// The verification lines of a run's rows after its verification: one per written row, with
// the verificationWord of its status.
std::vector<HistoryVerification> verificationHistoryLines(const std::vector<PlanRow>& rows,
                                                          const std::vector<RowOutcome>& outcomes,
                                                          const std::string& run);

}  // namespace netvell::commission
