// Program > History…: the history's entries as a table, narrowed by a filter, read afresh on
// Refresh and exported as CSV.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/history_window.h"
#include "app/resource_ids.h"
#include "tests/gui/work_fixture.h"

namespace netvell::testing {
namespace {

commission::HistoryEntry entry(const std::string& mac, const std::string& ip) {
  commission::HistoryEntry made;
  made.time = "2026-12-17T08:30:00Z";
  made.run = "run-" + mac;
  made.user = "anna";
  made.host = "bench";
  made.program = "netvell";
  made.adapterName = "LAN 1";
  made.adapterAddress = "10.1.2.3";
  made.model = "Velmar K-3320-11";
  made.mac = mac;
  made.foundAt = "10.1.2.21";
  made.ip = ip;
  made.mask = "255.255.255.0";
  made.gateway = "10.1.2.1";
  made.outcome = "written";
  made.verification = "pending";
  return made;
}

class HistoryWindowTest : public WorkTest {
 protected:
  // The window, once it has read the history (or at once, while reads are held).
  HistoryWindow& openHistory() {
    // The menu command either makes the window or shows it again; the loop keeps the last
    // HistoryWindow child it finds, and the first test checks that the same object comes back.
    QAction* item = dialog().findChild<QAction*>(QString::number(ids::kHistory));
    EXPECT_NE(item, nullptr);
    item->trigger();
    HistoryWindow* window = nullptr;
    for (QWidget* child : dialog().findChildren<QWidget*>()) {
      if (auto* found = dynamic_cast<HistoryWindow*>(child); found != nullptr) window = found;
    }
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // The read runs away from the window, so this polls until reading() is false; a false result
  // means the wait timed out.
  static bool read(HistoryWindow& window) { return waitUntil([&window] { return !window.reading(); }); }
  // Takes the display texts from the view's model, which holds only the rows that pass the filter,
  // so the tests see exactly what the window shows.
  static QStringList column(HistoryWindow& window, int column) {
    QAbstractItemModel* model = window.findChild<QTableView*>(QStringLiteral("entries"))->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, column).data().toString();
    return texts;
  }
  static QString status(HistoryWindow& window) { return window.findChild<QLabel*>(QStringLiteral("status"))->text(); }
};

TEST_F(HistoryWindowTest, ShowsEveryEntryWithItsVerificationAndTheFilterNarrowsThem) {
  // A false result from the append calls means they succeeded.
  ASSERT_FALSE(history_.appendEntries({entry("00-20-4A-00-10-05", "10.1.2.60"), entry("00-20-4A-00-10-06", "10.1.2.61")}));
  // A verification line with the first entry's run and MAC turns its "pending" into "confirmed",
  // while the second entry stays "pending".
  ASSERT_FALSE(history_.appendVerifications({{"2026-12-17T08:30:20Z", "run-00-20-4A-00-10-05", "00-20-4A-00-10-05", "confirmed"}}));
  startWithCommissioning();
  HistoryWindow& window = openHistory();
  ASSERT_TRUE(read(window));
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isModal());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("History"));

  QAbstractItemModel* model = window.findChild<QTableView*>(QStringLiteral("entries"))->model();
  QStringList headings;
  for (int section = 0; section < model->columnCount(); ++section) headings << model->headerData(section, Qt::Horizontal).toString();
  EXPECT_EQ(headings, (QStringList{"Time", "User", "Adapter", "Model", "MAC-ID", "From", "To", "Outcome", "Verification"}));
  EXPECT_EQ(column(window, 4), (QStringList{"00-20-4A-00-10-05", "00-20-4A-00-10-06"}));
  EXPECT_EQ(column(window, 5), (QStringList{"10.1.2.21", "10.1.2.21"}));
  EXPECT_EQ(column(window, 6), (QStringList{"10.1.2.60", "10.1.2.61"}));
  EXPECT_EQ(column(window, 8), (QStringList{"confirmed", "pending"})) << "a verification completes its entry";
  EXPECT_EQ(status(window), QStringLiteral("2 entries."));

  auto* filter = window.findChild<QLineEdit*>(QStringLiteral("filter"));
  // Matching ignores case and separator style: "4a:00:10:06" finds 00-20-4A-00-10-06, and
  // "CONFIRMED" further down finds "confirmed".
  QTest::keyClicks(filter, QStringLiteral("4a:00:10:06"));
  EXPECT_EQ(column(window, 4), (QStringList{"00-20-4A-00-10-06"}));
  EXPECT_EQ(status(window), QStringLiteral("1 of 2 entries match."));
  filter->setText(QStringLiteral("CONFIRMED"));
  EXPECT_EQ(column(window, 4), (QStringList{"00-20-4A-00-10-05"}));

  // Refresh reads what was appended since, and keeps the filter.
  ASSERT_FALSE(history_.appendEntries({entry("00-20-4A-00-10-07", "10.1.2.62")}));
  // A line that is no entry is skipped and counted in the status text, not treated as a failed
  // read.
  ASSERT_FALSE(history_.appendLines({"not a history line"}));
  // With the filter cleared, the status takes the plain "N entries." form instead of "x of y
  // entries match."
  filter->clear();
  window.findChild<QPushButton*>(QStringLiteral("refresh"))->click();
  ASSERT_TRUE(read(window));
  EXPECT_EQ(column(window, 4).size(), 3);
  EXPECT_EQ(status(window), QStringLiteral("3 entries. 1 line of history.jsonl is no history entry and is left out."));
  filter->setText(QStringLiteral("4a:00:10"));
  screenshot(window, "history.png");

  // Esc closes it; the same window comes back on the next command.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(waitUntil([&window] { return QApplication::activeWindow() == &window; }));
  QTest::keyClick(filter, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(&openHistory(), &window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(read(window));
}

// A long history is read away from the window: it shows at once and takes input while the
// read goes, and a Refresh pressed meanwhile reads again once that read is done, so the lines
// appended since are there.
TEST_F(HistoryWindowTest, ALongReadLeavesTheWindowWorkingAndARefreshMeanwhileReadsAgain) {
  ASSERT_FALSE(history_.appendEntries({entry("00-20-4A-00-10-05", "10.1.2.60"), entry("00-20-4A-00-10-06", "10.1.2.61")}));
  startWithCommissioning();
  // With reads held, opening returns at once with the window shown and its read still unfinished.
  history_.holdReads(true);
  HistoryWindow& window = openHistory();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.reading());
  EXPECT_EQ(status(window), QStringLiteral("Reading the history…"));
  auto* filter = window.findChild<QLineEdit*>(QStringLiteral("filter"));
  QTest::keyClicks(filter, QStringLiteral("10.1.2.6"));
  EXPECT_EQ(filter->text(), QStringLiteral("10.1.2.6"));

  ASSERT_FALSE(history_.appendEntries({entry("00-20-4A-00-10-07", "10.1.2.62")}));
  // Refresh is pressed while the first read is held; once released, the window reads again, so the
  // entry appended just before is included.
  window.findChild<QPushButton*>(QStringLiteral("refresh"))->click();
  history_.holdReads(false);
  ASSERT_TRUE(read(window));
  EXPECT_EQ(column(window, 6), (QStringList{"10.1.2.60", "10.1.2.61", "10.1.2.62"}));
  EXPECT_EQ(status(window), QStringLiteral("3 of 3 entries match."));
}

TEST_F(HistoryWindowTest, ExportWritesTheRowsShownAsCsv) {
  ASSERT_FALSE(history_.appendEntries({entry("00-20-4A-00-10-05", "10.1.2.60"), entry("00-20-4A-00-10-06", "10.1.2.61")}));
  startWithCommissioning();
  HistoryWindow& window = openHistory();
  // The filter is set before the read finishes and still narrows the export to the one row it
  // shows, for 10.1.2.61.
  window.findChild<QLineEdit*>(QStringLiteral("filter"))->setText(QStringLiteral("10.1.2.61"));
  const QString path = folder_.filePath(QStringLiteral("history.csv"));
  ASSERT_TRUE(read(window));
  ASSERT_TRUE(window.exportCsv(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            "Time,User,Adapter,Model,MAC-ID,From,To,Outcome,Verification\n"
            "2026-12-17T08:30:00Z,anna,LAN 1,Velmar K-3320-11,00-20-4A-00-10-06,10.1.2.21,10.1.2.61,written,pending\n");
  EXPECT_EQ(status(window), QStringLiteral("1 entry exported to %1.").arg(path));

  // A path in a folder that does not exist makes exportCsv return false and report the failure in
  // the status.
  EXPECT_FALSE(window.exportCsv(folder_.filePath(QStringLiteral("no/such/folder/history.csv"))));
  EXPECT_TRUE(status(window).startsWith(QStringLiteral("The history could not be exported to ")));
}

TEST_F(HistoryWindowTest, AnEmptyHistorySaysSo) {
  startWithCommissioning();
  HistoryWindow& window = openHistory();
  ASSERT_TRUE(read(window));
  EXPECT_EQ(column(window, 0).size(), 0);
  // Zero takes the plural "entries".
  EXPECT_EQ(status(window), QStringLiteral("0 entries."));
}

}  // namespace
}  // namespace netvell::testing
