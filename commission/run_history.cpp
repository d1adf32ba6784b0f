#include "commission/run_history.h"

#include "commission/address_range.h"
#include "commission/history_fields.h"
#include "link/mac_text.h"

namespace netvell::commission {

bool wasWritten(RowStatus status) {
  return status == RowStatus::Written || status == RowStatus::Confirmed ||
         status == RowStatus::StillAtOldAddress || status == RowStatus::NotSeen;
}

std::vector<HistoryEntry> runHistoryEntries(const std::vector<PlanRow>& rows,
                                            const std::vector<RowOutcome>& outcomes,
                                            const RunAdapter& adapter, const std::string& program,
                                            bool verified) {
  std::vector<HistoryEntry> entries;
  for (std::size_t i = 0; i < rows.size() && i < outcomes.size(); ++i) {
    const RowStatus status = outcomes[i].status;
    if (!wasWritten(status)) continue;
    HistoryEntry entry = historyEntryNow(program);
    entry.adapterName = adapter.name;
    entry.adapterAddress = adapter.address;
    entry.model = rows[i].cells.model;
    entry.mac = macIdText(rows[i].mac);
    entry.foundAt = outcomes[i].foundAt;
    entry.ip = dottedAddress(rows[i].ip);
    entry.mask = dottedAddress(rows[i].mask);
    entry.gateway = dottedAddress(rows[i].gateway);
    entry.outcome = rowStatusWord(status);
    entry.verification = verified && status != RowStatus::Written ? rowStatusWord(status) : "off";
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace netvell::commission
