/*
 * Tests the notes shown around the history list. historyReadNote says nothing for a clean read,
 * and otherwise gives the bad-line count in singular or plural, the missing file, or the read
 * error. The count and export texts pick "entry" or "entries" from the total.
 */
#include "frontend/history_texts.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

TEST(HistoryTexts, ReadNoteSaysWhatTheCountsDoNot) {
  const std::string place = "/h/history.jsonl";
  commission::HistoryFile clean;
  commission::HistoryFile oneBad;
  oneBad.badLines.add(4);
  commission::HistoryFile threeBad;
  // The bad lines at 1, 2 and 9 are counted, not listed, so the note says only 3.
  for (const std::size_t line : {1u, 2u, 9u}) threeBad.badLines.add(line);
  commission::HistoryFile none;
  none.end = commission::HistoryReadEnd::NoFile;
  commission::HistoryFile failed;
  failed.end = commission::HistoryReadEnd::Failed;
  failed.detail = "Permission denied";
  struct Row {
    const char* name;
    const commission::HistoryFile& read;
    std::string note;
  };
  const Row rows[] = {
      {"clean", clean, ""},
      {"one bad line", oneBad, "1 line of /h/history.jsonl is no history entry and is left out."},
      {"bad lines", threeBad, "3 lines of /h/history.jsonl are no history entries and are left out."},
      {"no file", none, "Nothing has been assigned yet: there is no history file /h/history.jsonl."},
      {"unreadable", failed, "The history /h/history.jsonl cannot be read: Permission denied."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(historyReadNote(row.read, place), row.note);
  }
}

TEST(HistoryTexts, CountsSayOneEntryAndHowManyMatch) {
  EXPECT_EQ(historyCountsText(1, 1, false), "1 entry.");
  EXPECT_EQ(historyCountsText(3, 3, false), "3 entries.");
  EXPECT_EQ(historyCountsText(1, 3, true), "1 of 3 entries match.");
  // The noun follows the total, not the match count: 0 of 1 entry.
  EXPECT_EQ(historyCountsText(0, 1, true), "0 of 1 entry match.");
  EXPECT_EQ(historyExportedText(1, "C:\\h.csv"), "1 entry exported to C:\\h.csv.");
  EXPECT_EQ(historyNotExportedText("C:\\h.csv"), "The history could not be exported to C:\\h.csv.");
}

}  // namespace
}  // namespace netvell::frontend
