/*
 * Tests the history table model. historyCells turns an entry into one text per heading, in
 * HistoryColumn order, and historyRowMatches decides whether a filter fits an entry.
 * matchingHistoryRows collects the indices that fit, and historyCsv writes the heading line plus
 * the chosen rows. The entry helper fills every field with fixed values, so each case changes only
 * what it tests.
 */
#include "frontend/history_table.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

commission::HistoryEntry entry(const std::string& mac, const std::string& user = "anna") {
  commission::HistoryEntry made;
  made.time = "2026-12-17T08:30:00Z";
  made.user = user;
  made.adapterName = "LAN 1";
  made.model = "Velmar K-3320-11";
  made.mac = mac;
  made.foundAt = "10.77.1.101";
  made.ip = "10.77.1.60";
  made.outcome = "confirmed";
  made.verification = "confirmed";
  return made;
}

TEST(HistoryTable, CellsFollowTheHeadingsAndLeaveWhatAnEntryLacksEmpty) {
  EXPECT_EQ(historyHeadings(), (HistoryCells{"Time", "User", "Adapter", "Model", "MAC-ID", "From", "To", "Outcome",
                                             "Verification"}));
  EXPECT_EQ(historyCells(entry("00-20-4A-00-10-05")),
            (HistoryCells{"2026-12-17T08:30:00Z", "anna", "LAN 1", "Velmar K-3320-11", "00-20-4A-00-10-05",
                          "10.77.1.101", "10.77.1.60", "confirmed", "confirmed"}));
  commission::HistoryEntry broadcast = entry("");
  // With foundAt reset, From becomes an empty cell, like the empty MAC-ID, so the row keeps all
  // nine columns.
  broadcast.foundAt.reset();
  const HistoryCells cells = historyCells(broadcast);
  EXPECT_EQ(cells[static_cast<std::size_t>(HistoryColumn::MacId)], "");
  EXPECT_EQ(cells[static_cast<std::size_t>(HistoryColumn::From)], "");
}

TEST(HistoryTable, FilterFindsTextInAnyCellAndMacIdsInAnySpelling) {
  const commission::HistoryEntry device = entry("00-20-4A-00-10-05");
  struct Row {
    const char* filter;
    bool matches;
  };
  // Text is matched case-insensitively against every cell. A filter of hex digits and separators
  // also matches when its digits appear, in order, within the MAC-ID's twelve digits. So 4a:00:10
  // and 4A0010 hit, while 4A-10 does not, because its digits are not in that order.
  const Row rows[] = {
      {"", true},
      {"ANNA", true},              // a user, whatever the case
      {"lan 1", true},             // an adapter
      {"10.77.1.101", true},       // the address it answered from
      {"not-seen", false},
      {"4a:00:10", true},          // the MAC-ID written with colons
      {"4A0010", true},            // without separators
      {"00-20-4a-00-10-05", true},
      {"00-20-4A-00-10-06", false},
      {"4A-10", false},            // digits that are not in this order
      {"bob", false},              // hexadecimal letters and others: plain text only
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter);
    EXPECT_EQ(historyRowMatches(device, row.filter), row.matches);
  }
  // An entry without a MAC-ID is found by its text, and never by digits it does not hold.
  EXPECT_FALSE(historyRowMatches(entry(""), "0020"));
}

TEST(HistoryTable, MatchingRowsKeepTheirOrderAndTheCsvHoldsOnlyThem) {
  const std::vector<commission::HistoryEntry> entries = {entry("00-20-4A-00-10-05", "anna"),
                                                        entry("00-20-4A-00-10-06", "Berg, Ola"),
                                                        entry("00-20-4A-00-10-07", "anna")};
  // Indices come back in entry order, and an empty filter matches every entry.
  EXPECT_EQ(matchingHistoryRows(entries, "anna"), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(matchingHistoryRows(entries, ""), (std::vector<std::size_t>{0, 1, 2}));
  // Only index 1 is written, and its user cell, which holds a comma, is quoted so the line keeps
  // nine columns.
  EXPECT_EQ(historyCsv(entries, {1}),
            "Time,User,Adapter,Model,MAC-ID,From,To,Outcome,Verification\n"
            "2026-12-17T08:30:00Z,\"Berg, Ola\",LAN 1,Velmar K-3320-11,00-20-4A-00-10-06,10.77.1.101,10.77.1.60,"
            "confirmed,confirmed\n");
}

}  // namespace
}  // namespace netvell::frontend
