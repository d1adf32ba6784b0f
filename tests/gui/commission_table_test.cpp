// The commissioning table at work: its statuses' colours and the width they need, the rows a
// run takes (selected, failed), Stop, sorting and filtering, the clipboard, undo and redo, the
// progress bar through a run, Load's question, the names Save and Export offer, the report's
// facts and where Fill starts.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/plan_table_view.h"
#include "frontend/sheet_order.h"
#include "tests/gui/commission_fixture.h"

namespace netvell::testing {
namespace {

using commission::RowOutcome;
using commission::RowStatus;
using namespace commissioning;

// Helpers that read and drive the table's view: its rows as shown, selections and keys.
class CommissionTableTest : public CommissionWindowTest {
 protected:
  // Three rows of devices 1 to 3, labelled as given, all valid.
  void loadThree(const char* first = "door 10", const char* second = "door 2", const char* third = "hall") {
    const std::string plan = writePlan(std::string("label,model,mac,ip,mask,gateway\n") + first +
                                       ",Velmar K-3320-11,00-20-4A-00-00-01,10.1.2.101,255.255.255.0,10.1.2.1\n" +
                                       second + ",Velmar K-3320-11,00-20-4A-00-00-02,10.1.2.102,255.255.255.0,10.1.2.1\n" +
                                       third + ",Velmar K-3320-11,00-20-4A-00-00-03,10.1.2.103,255.255.255.0,10.1.2.1\n");
    ASSERT_TRUE(window_->loadPlan(QString::fromStdString(plan)));
  }
  PlanTableView& view() { return window_->table(); }
  // The labels in the order the view shows them.
  QStringList shownLabels() {
    QStringList labels;
    // Reads through the view's own model, which is sorted and filtered, not window_->model(),
    // which keeps the plan's order.
    for (int row = 0; row < view().model()->rowCount(); ++row) {
      labels << view().model()->index(row, static_cast<int>(Column::Label)).data().toString();
    }
    return labels;
  }
  // Selects these cells of the view (by view row), the first one current.
  void selectCells(const std::vector<int>& viewRows, Column column) {
    QItemSelectionModel* selection = view().selectionModel();
    selection->clearSelection();
    for (const int row : viewRows) {
      selection->select(view().model()->index(row, static_cast<int>(column)), QItemSelectionModel::Select);
    }
    // NoUpdate makes the first cell current without changing the selection built above.
    selection->setCurrentIndex(view().model()->index(viewRows.front(), static_cast<int>(column)),
                               QItemSelectionModel::NoUpdate);
  }
  void key(int keyCode, Qt::KeyboardModifiers modifiers) {
    // The focus goes to the view first, so the key reaches it.
    view().setFocus();
    QTest::keyClick(&view(), static_cast<Qt::Key>(keyCode), modifiers);
  }
  QProgressBar* progressBar() { return window_->findChild<QProgressBar*>(QStringLiteral("progress")); }
  QPushButton* button(const char* name) { return window_->findChild<QPushButton*>(QString::fromLatin1(name)); }
};

TEST_F(CommissionTableTest, EachStatusHasItsOwnColourAndTheStatusColumnFitsTheLongestWord) {
  open();
  // A label wider than the window leaves no room for the status to stretch into.
  loadThree("the door of the north entrance beside the loading bay, second floor, left of the stairs");
  // Read straight after loading, before any run has set a status, so the column must already be
  // wide enough for the longest word.
  const int statusWidth = view().columnWidth(static_cast<int>(Column::Status));
  EXPECT_GE(statusWidth, view().fontMetrics().horizontalAdvance(QStringLiteral("still-at-old-address")))
      << "read during a run, before any status is there";

  // Each status is set on row 0 in turn; a colour already in the set means two statuses share it.
  std::set<QRgb> colours;
  for (const RowStatus status : frontend::shownStatuses()) {
    window_->model().setOutcome(0, RowOutcome{status, {}, {}, ""});
    const QVariant background = cellRole(0, Column::Status, Qt::BackgroundRole);
    ASSERT_TRUE(background.isValid()) << commission::rowStatusWord(status);
    EXPECT_TRUE(colours.insert(background.value<QColor>().rgb()).second)
        << commission::rowStatusWord(status) << " shares its colour";
  }
}

TEST_F(CommissionTableTest, AssignSelectedWritesTheChosenRowsAndRetryFailedTheRest) {
  for (std::uint8_t last = 1; last <= 3; ++last) segment_.addDevice(last, at(100 + last));
  open();
  run("discover");
  fill(at(101), at(1));
  // View rows 0 and 2 are devices 1 and 3; the question's range runs from the lowest selected
  // address to the highest.
  selectCells({0, 2}, Column::Label);
  whenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QStringLiteral("Write 2 devices on LAN 1: 10.1.2.101 \u2013 10.1.2.103 / 255.255.255.0, "
                                          "gateway 10.1.2.1?"));
    box->button(QMessageBox::Yes)->click();
  });
  run("assignSelected");
  EXPECT_EQ(statuses(), (std::vector<QString>{"confirmed", "", "confirmed"})) << status().toStdString();
  // Two records per written device: two devices give 4.
  EXPECT_EQ(segment_.field.records().size(), 4u);
  EXPECT_EQ(cell(0, Column::FoundAt), QStringLiteral("10.1.2.101")) << "where a confirmed device answers now";

  answerConfirmation(QMessageBox::Yes);
  run("retryFailed");
  EXPECT_EQ(statuses(), (std::vector<QString>(3, QStringLiteral("confirmed")))) << status().toStdString();
  // Retry writes only the middle row and adds its two records.
  EXPECT_EQ(segment_.field.records().size(), 6u);
  // One history entry per written device across both runs.
  EXPECT_EQ(segment_.history().size(), 3u);

  // With every row confirmed, Retry failed starts no run and says why.
  press("retryFailed");
  EXPECT_FALSE(window_->isRunning());
  EXPECT_EQ(status(), QStringLiteral("Every row is confirmed or at its address already; there is nothing to retry."));
  view().selectionModel()->clearSelection();
  press("assignSelected");
  EXPECT_EQ(status(), QStringLiteral("Select the rows to assign first."));
}

TEST_F(CommissionTableTest, StopEndsARunKeepingWhatWasWrittenAndRetryFailedFinishesIt) {
  segment_.limits.verifyBound = 60s;  // the devices do not move: the verification would take its whole bound
  for (std::uint8_t last = 1; last <= 3; ++last) segment_.addDevice(last);
  open();
  run("discover");
  fill(at(101), at(1));
  EXPECT_FALSE(button("stop")->isEnabled()) << "nothing to stop";
  answerConfirmation(QMessageBox::Yes);
  press("assignAll");
  EXPECT_TRUE(button("stop")->isEnabled());
  // Waits until all three rows are written, so that Stop comes during verification.
  ASSERT_TRUE(waitUntil([this] { return statuses() == std::vector<QString>(3, QStringLiteral("written")); }, 10s));
  ASSERT_TRUE(waitUntil([this] { return progressBar()->text().contains(QStringLiteral(" s left")); }));
  EXPECT_TRUE(progressBar()->text().startsWith(QStringLiteral("Verifying: 0 of 3 devices, "))) << progressBar()->text().toStdString();
  // Three steps per row (checked, written, verified): 3 rows give a maximum of 9, and 6 are done
  // when verifying starts.
  EXPECT_EQ(progressBar()->value(), 6) << "checked and written, of 9 steps";
  EXPECT_EQ(progressBar()->maximum(), 9);

  // Stop returns at once; the run ends afterwards, which the wait below checks.
  press("stop");
  EXPECT_TRUE(window_->isRunning()) << "the Stop button does not wait";
  ASSERT_TRUE(waitUntil([this] { return !window_->isRunning(); }, 10s));
  EXPECT_TRUE(status().startsWith(QStringLiteral("Stopped; every device that got its first record"))) << status().toStdString();
  EXPECT_FALSE(button("stop")->isEnabled());
  // Stopping keeps the six records already written, and logs each written device with verification
  // off.
  EXPECT_EQ(segment_.field.records().size(), 6u);
  ASSERT_EQ(segment_.history().size(), 3u);
  EXPECT_EQ(segment_.history()[0].verification, "off");

  // The devices now take their new addresses; Retry failed writes the rows not confirmed.
  for (std::uint8_t last = 1; last <= 3; ++last) segment_.addDevice(last, at(100 + last));
  answerConfirmation(QMessageBox::Yes);
  run("retryFailed");
  EXPECT_EQ(statuses(), (std::vector<QString>(3, QStringLiteral("confirmed")))) << status().toStdString();
  // The finished retry fills the bar.
  EXPECT_EQ(progressBar()->value(), progressBar()->maximum());
  EXPECT_EQ(progressBar()->text(), QStringLiteral("3 confirmed"));
}

TEST_F(CommissionTableTest, TheProgressBarTellsTheTruthAfterDiscoverAndADeclinedQuestion) {
  segment_.addDevice(1, at(101));
  segment_.addDevice(2, at(102));
  open();
  run("discover");
  EXPECT_EQ(progressBar()->value(), 0) << "a discovery counts no row: the bar is not full";
  fill(at(101), at(1));
  EXPECT_EQ(progressBar()->value(), 0);
  // Declining leaves both rows checked and none written: 2 of 2 × 3 steps.
  answerConfirmation(QMessageBox::No);
  run("assignAll");
  EXPECT_EQ(progressBar()->value(), 2) << "both rows checked, nothing written";
  EXPECT_EQ(progressBar()->maximum(), 6);
  EXPECT_EQ(progressBar()->text(), QStringLiteral("2 ready"));
}

// The label sort compares the numbers inside the text, so door 2 comes before door 10, unlike a
// plain text order.
TEST_F(CommissionTableTest, TheViewSortsAndFiltersWhileThePlanKeepsItsOrder) {
  open();
  loadThree();
  view().horizontalHeader()->setSortIndicatorShown(true);
  // A click 5 pixels into the Label header sorts by that column, ascending.
  QTest::mouseClick(view().horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(view().horizontalHeader()->sectionViewportPosition(static_cast<int>(Column::Label)) + 5, 5));
  EXPECT_EQ(shownLabels(), (QStringList{"door 2", "door 10", "hall"}));
  EXPECT_EQ(window_->model().cells()[0].label, "door 10") << "the plan keeps its order";
  // View row 0 is the plan's second row, so the vertical header keeps the plan's numbers, counted
  // from 1.
  EXPECT_EQ(view().model()->headerData(0, Qt::Vertical).toInt(), 2) << "the row's number in the plan";

  // Plan row 1 (door 2) is confirmed; the filters then split the rows on that.
  window_->model().setOutcome(1, RowOutcome{RowStatus::Confirmed, {}, {}, ""});
  auto* filter = window_->findChild<QComboBox*>(QStringLiteral("statusFilter"));
  filter->setCurrentIndex(filter->findText(QStringLiteral("Not confirmed")));
  EXPECT_EQ(shownLabels(), (QStringList{"door 10", "hall"}));
  filter->setCurrentIndex(filter->findText(QStringLiteral("confirmed")));
  EXPECT_EQ(shownLabels(), (QStringList{"door 2"}));
  filter->setCurrentIndex(0);
  EXPECT_EQ(shownLabels().size(), 3);

  // A double-click on a sorted row puts that row into the main form.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  const QRect first = view().visualRect(view().model()->index(0, static_cast<int>(Column::Mac)));
  // A click selects first, then the double-click hands over the row under it: plan row 1, device
  // 2.
  QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, first.center());
  QTest::mouseDClick(view().viewport(), Qt::LeftButton, {}, first.center());
  ASSERT_EQ(handedOver_.size(), 1u);
  EXPECT_EQ(handedOver_[0].mac, "00-20-4A-00-00-02");
  EXPECT_EQ(handedOver_[0].ip, at(102));
  EXPECT_EQ(handedOver_[0].gateway, at(1));
}

TEST_F(CommissionTableTest, CellsAreCopiedPastedIntoTheSelectedRowsAndEditsUndoneAndRedone) {
  open();
  loadThree();
  // The window is activated and waited for, so the keys and the clipboard act on it.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // An edit made through the model, which undo takes back on its own.
  ASSERT_TRUE(window_->model().setData(window_->model().cellIndex(1, Column::Label), QStringLiteral("gate"), Qt::EditRole));

  QItemSelectionModel* selection = view().selectionModel();
  selectCells({0, 1}, Column::Label);
  // The selection holds the labels of rows 0 and 1 plus row 1's address; the copy gives one line
  // per row, with cells separated by tabs and an empty cell where nothing is selected.
  selection->select(view().model()->index(1, static_cast<int>(Column::Ip)), QItemSelectionModel::Select);
  key(Qt::Key_C, Qt::ControlModifier);
  // Row 0 has no selected address, so its line is door 10 followed by a tab and nothing after it.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("door 10\t\ngate\t10.1.2.102\n"));

  // Labels from a spreadsheet into rows 1 and 3.
  QApplication::clipboard()->setText(QStringLiteral("North\r\nSouth\r\n"));
  // Text with CRLF line ends, as a spreadsheet copies it: its two lines go into the two selected
  // rows and skip row 1, which is not selected.
  selectCells({0, 2}, Column::Label);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cell(0, Column::Label), QStringLiteral("North"));
  EXPECT_EQ(cell(1, Column::Label), QStringLiteral("gate"));
  EXPECT_EQ(cell(2, Column::Label), QStringLiteral("South"));
  EXPECT_EQ(status(), QStringLiteral("Label pasted into 2 rows."));

  key(Qt::Key_Z, Qt::ControlModifier);  // the paste, in one step
  EXPECT_EQ(cell(0, Column::Label), QStringLiteral("door 10"));
  EXPECT_EQ(cell(2, Column::Label), QStringLiteral("hall"));
  key(Qt::Key_Z, Qt::ControlModifier);  // the edit
  EXPECT_EQ(cell(1, Column::Label), QStringLiteral("door 2"));
  EXPECT_FALSE(window_->hasUnsavedChanges()) << "back as loaded";
  // Ctrl+Shift+Z redoes: the edit first, then the paste.
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(cell(1, Column::Label), QStringLiteral("gate"));
  EXPECT_EQ(cell(2, Column::Label), QStringLiteral("South"));
  EXPECT_TRUE(window_->hasUnsavedChanges());

  // A status column takes nothing pasted.
  selectCells({0}, Column::Status);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(status(), QStringLiteral("Choose a cell of a column that can be edited to paste into."));
}

TEST_F(CommissionTableTest, LoadAsksBeforeReplacingChangesAndCountsTheInvalidRows) {
  // Device 7 gives discovery one row to find, and that row leaves unsaved changes.
  segment_.addDevice(7);
  open();
  EXPECT_FALSE(window_->hasUnsavedChanges());
  run("discover");
  EXPECT_TRUE(window_->hasUnsavedChanges()) << "a discovered row is not saved";
  // Two rows, one of which the load reports as invalid.
  const std::string plan = writePlan(
      "label,model,mac,ip,mask,gateway\n"
      "door,Velmar K-3320-11,00-20-4A-00-00-01,10.1.2.50,255.255.255.0,10.1.2.1\n"
      "gate,Velmar Q,00-20-4A-00-00-02,10.1.2.51,255.255.255.0,10.1.2.1\n");
  QString asked;
  whenShown<QMessageBox>([&asked](QMessageBox* box) {
    asked = box->text();
    box->button(QMessageBox::No)->click();
  });
  // Answering No makes the load return false and keeps the discovered row.
  EXPECT_FALSE(window_->loadPlan(QString::fromStdString(plan)));
  EXPECT_EQ(asked, QStringLiteral("The table has changes that are not saved. Replace its rows with the plan of plan.csv?"));
  EXPECT_EQ(window_->model().rowCount(), 1) << "kept";

  const QString saved = folder_.filePath(QStringLiteral("kept.csv"));
  // Saving clears the unsaved state, so the next load asks nothing; no answer is armed, and a
  // question would stay unanswered.
  ASSERT_TRUE(window_->savePlan(saved));
  EXPECT_FALSE(window_->hasUnsavedChanges());
  ASSERT_TRUE(window_->loadPlan(QString::fromStdString(plan))) << "nothing to lose: not asked";
  EXPECT_EQ(status(), QStringLiteral("2 rows loaded from plan.csv. 1 of them is invalid (their cells are marked)."));
}

TEST_F(CommissionTableTest, SaveAndExportOfferADatedNameAndAddTheExtension) {
  segment_.addDevice(1);
  open();
  loadThree();
  run("check");
  // The local date, as the offered file names carry it.
  const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // Records the name the dialog offers, then enters a name without an extension and accepts; the
  // window adds the extension, so site becomes site.csv.
  const auto saveAs = [this](const char* buttonName, const QString& typed) {
    QString offered;
    whenShown<QFileDialog>([&offered, typed](QFileDialog* dialog) {
      offered = dialog->selectedFiles().value(0);
      dialog->selectFile(typed);
      static_cast<QDialog*>(dialog)->accept();  // as its Save button does
    });
    press(buttonName);
    return QFileInfo(offered).fileName();
  };
  EXPECT_EQ(saveAs("savePlan", folder_.filePath(QStringLiteral("site"))), QStringLiteral("site-%1.csv").arg(date));
  EXPECT_TRUE(QFileInfo::exists(folder_.filePath(QStringLiteral("site.csv")))) << status().toStdString();
  EXPECT_FALSE(window_->hasUnsavedChanges());

  const QString offered = saveAs("exportReport", folder_.filePath(QStringLiteral("run")));
  EXPECT_TRUE(offered.startsWith(QStringLiteral("report-%1-").arg(date))) << offered.toStdString();
  EXPECT_TRUE(offered.endsWith(QStringLiteral(".json"))) << offered.toStdString();
  std::ifstream in(folder_.filePath(QStringLiteral("run.json")).toStdString());
  ASSERT_TRUE(in.is_open()) << status().toStdString();
  const nlohmann::json report = nlohmann::json::parse(in);
  // Who ran it, where, when and with what, beside the rows.
  EXPECT_EQ(report.at("run").get<std::string>().size(), 23u);
  EXPECT_EQ(report.at("adapter"), "LAN 1");
  EXPECT_EQ(report.at("adapterAddress"), "10.1.2.3");
  // In UTC, as the history's times and netvell-cli's reports.
  const std::string began = report.at("time");
  // Only the UTC date is compared, so the check does not depend on the second the test runs in.
  EXPECT_TRUE(began.starts_with(QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate).toStdString())) << began;
  EXPECT_TRUE(began.ends_with('Z')) << began;
  EXPECT_EQ(report.at("user"), commission::linuxRunContext().user);
  EXPECT_EQ(report.at("host"), commission::linuxRunContext().host);
  EXPECT_EQ(report.at("program"), "netvell");
  EXPECT_EQ(report.at("version"), "1.5.0");
  EXPECT_EQ(report.at("rows").size(), 3u);
}

// "report" becomes report.json before the dialog looks for a file to replace, not after.
TEST_F(CommissionTableTest, ANameWithoutExtensionIsAskedAboutAsTheFileItBecomes) {
  segment_.addDevice(1);
  open();
  loadThree();
  run("check");
  // A report.json that already exists, with text that must survive a No.
  const QString existing = folder_.filePath(QStringLiteral("report.json"));
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
  }
  // Enters report without an extension, answers the replace question with `answer`, and returns
  // the question's text and whether the file dialog stayed open.
  const auto exportAs = [this](QMessageBox::StandardButton answer) {
    QString asked;
    bool stayed = false;
    whenShown<QFileDialog>([&, this](QFileDialog* dialog) {
      dialog->selectFile(folder_.filePath(QStringLiteral("report")));
      // Armed inside the file dialog's callback, since the replace question shows while accept()
      // runs.
      whenShown<QMessageBox>([&](QMessageBox* box) {
        asked = box->text();
        box->button(answer)->click();
      });
      static_cast<QDialog*>(dialog)->accept();  // as its Save button does
      stayed = dialog->isVisible();
      // A dialog still open after No is rejected, so that press() can return.
      if (stayed) dialog->reject();
    });
    press("exportReport");
    return std::pair{asked, stayed};
  };
  // No keeps the old file and leaves the dialog open for another name.
  const auto [asked, stayed] = exportAs(QMessageBox::No);
  EXPECT_TRUE(asked.startsWith(QStringLiteral("report.json"))) << asked.toStdString();
  EXPECT_TRUE(stayed) << "the dialog stays for another name";
  QFile kept(existing);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("kept"));
  kept.close();

  // Yes closes the dialog and overwrites the file.
  EXPECT_FALSE(exportAs(QMessageBox::Yes).second);
  EXPECT_EQ(status(), QStringLiteral("The report is written to %1.").arg(existing));
}

TEST_F(CommissionTableTest, FillStartsFromTheAdaptersSubnetOrThePresetsThatFitIt) {
  open();
  EXPECT_EQ(window_->findChild<IpAddressEdit*>(QStringLiteral("firstAddress"))->text(), QStringLiteral("10.1.2.1"));
  EXPECT_EQ(window_->findChild<IpAddressEdit*>(QStringLiteral("fillMask"))->text(), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(window_->findChild<IpAddressEdit*>(QStringLiteral("fillGateway"))->text(), QStringLiteral("10.1.2.1"));

  // The first window goes before a second one is built on the same segment.
  window_.reset();
  CommissionPorts ports = segment_.ports();
  // Presets that fit the adapter's subnet replace the defaults for the first address and the
  // gateway.
  ports.presets = DeviceAddresses{at(60), 0xFFFFFF00u, at(254)};
  // No hand-over callback: this window is only read.
  window_ = std::make_unique<CommissionWindow>(ports, nullptr);
  EXPECT_EQ(window_->findChild<IpAddressEdit*>(QStringLiteral("firstAddress"))->text(), QStringLiteral("10.1.2.60"));
  EXPECT_EQ(window_->findChild<IpAddressEdit*>(QStringLiteral("fillGateway"))->text(), QStringLiteral("10.1.2.254"));
}

}  // namespace
}  // namespace netvell::testing
