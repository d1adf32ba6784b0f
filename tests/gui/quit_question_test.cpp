// Ending the program while the commissioning window holds work asks first; without such work
// it ends as it always did.
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/resource_ids.h"
#include "commission/plan_column.h"
#include "tests/gui/work_fixture.h"

namespace netvell::testing {
namespace {

// The exact texts of the two quit questions, compared with what the boxes recorded.
const std::string kUnsaved = "The commissioning table has changes that are not saved. Quit anyway?";
const std::string kRunning = "A run is writing devices. Stop it and quit?";

struct Way {
  const char* name;
  std::function<void(CNETVELLDlg&)> end;
  int result;
};

// Quit is found by its id as the action's object name. Escape goes to a MAC field and Return to
// the gateway field. The first three ways end with result 2 and Enter with 1.
const Way kWays[] = {
    {"Quit", [](CNETVELLDlg& dialog) { dialog.findChild<QAction*>(QString::number(ids::kQuit))->trigger(); }, 2},
    {"Esc", [](CNETVELLDlg& dialog) { QTest::keyClick(dialog.GetDlgItem(ids::kMacOctet1), Qt::Key_Escape); }, 2},
    {"CloseBox", [](CNETVELLDlg& dialog) { dialog.close(); }, 2},
    {"Enter", [](CNETVELLDlg& dialog) { QTest::keyClick(dialog.GetDlgItem(ids::kGateway), Qt::Key_Return); }, 1},
};

class QuitQuestion : public WorkTest {
 protected:
  void editALabel(CommissionWindow& window) {
    ASSERT_TRUE(window.model().setData(window.model().cellIndex(0, commission::PlanColumn::Label),
                                       QStringLiteral("front door"), Qt::EditRole));
  }
  // Only Question boxes count; warnings and other boxes shown during a run are left out.
  std::vector<std::string> questions() const {
    std::vector<std::string> asked;
    for (const auto& box : boxes_.shown()) {
      if (box.type == BoxType::Question) asked.push_back(box.text);
    }
    return asked;
  }
};

TEST_F(QuitQuestion, UnsavedChangesAskInEveryWayAndNoKeepsTheProgram) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    startWithCommissioning();
    CommissionWindow& window = commissioning();
    loadTwoRows(window);
    editALabel(window);
    // Boxes are recorded across iterations, so counts are taken relative to this point.
    const std::size_t before = questions().size();
    // No to the unsaved-changes question must leave the window open.
    boxes_.answer({kIdNo});
    way.end(dialog());
    EXPECT_TRUE(dialog().isVisible());
    ASSERT_EQ(questions().size(), before + 1);
    EXPECT_EQ(questions().back(), kUnsaved);
    boxes_.answer({kIdYes});
    way.end(dialog());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().result(), way.result);
    EXPECT_EQ(questions().size(), before + 2);
    // Destroying the dialog lets the next way start from a fresh window.
    dialog_.reset();
  }
}

// Neither an empty table nor one saved after its last edit holds unsaved work, so closing asks
// nothing.
TEST_F(QuitQuestion, LoadedSavedOrEmptyTablesEndWithoutAQuestion) {
  startWithCommissioning();
  commissioning();
  dialog().close();  // an empty table
  EXPECT_FALSE(dialog().isVisible());
  dialog_.reset();

  startWithCommissioning();
  CommissionWindow& loaded = commissioning();
  loadTwoRows(loaded);
  editALabel(loaded);
  ASSERT_TRUE(loaded.savePlan(folder_.filePath(QStringLiteral("saved.csv"))));
  dialog().close();
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_TRUE(questions().empty());
}

TEST_F(QuitQuestion, ARunAsksFirstAndYesStopsIt) {
  // A device never seen at its new address: the run would look for it a minute, unless stopped.
  limits_.verifyBound = 60s;
  limits_.probes.bound = 2s;
  FakeDeviceField::Device device;
  device.address = 0x0A010215u;  // 10.1.2.21
  field_.addDevice({0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, device);
  startWithCommissioning();
  CommissionWindow& window = commissioning();
  loadTwoRows(window);
  editALabel(window);
  // The start of the run asks through a QMessageBox of its own, answered Yes here rather than
  // through boxes_.
  whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  window.findChild<QPushButton*>(QStringLiteral("assignAll"))->click();
  // Once row 0 is written, the run goes on looking for the device at its new address, so it is
  // still running.
  ASSERT_TRUE(waitUntil([&window] { return window.model().outcomes()[0].status == commission::RowStatus::Written; }, 10s));

  boxes_.answer({kIdNo});
  dialog().close();
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_TRUE(window.isRunning()) << "No leaves the run going";
  EXPECT_EQ(questions(), (std::vector<std::string>{kRunning}));

  // Yes stops-and-quits only after the table's question; No there keeps the window, adding
  // kRunning then kUnsaved.
  boxes_.answer({kIdYes, kIdNo});
  dialog().close();
  EXPECT_TRUE(dialog().isVisible()) << "the table's changes are asked about too";
  EXPECT_EQ(questions(), (std::vector<std::string>{kRunning, kRunning, kUnsaved}));

  // Both questions answered Yes: the window closes after five questions in all.
  boxes_.answer({kIdYes, kIdYes});
  dialog().close();
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(questions().size(), 5u);
  EXPECT_TRUE(waitUntil([&window] { return !window.isRunning(); })) << "Yes stops the run";
}

// A quit signal closes with result 2 and no question, despite the unsaved label.
TEST_F(QuitQuestion, AQuitSignalEndsWithoutAsking) {
  startWithCommissioning();
  CommissionWindow& window = commissioning();
  loadTwoRows(window);
  editALabel(window);
  dialog().quitOnSignal(*gate_);
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(dialog().result(), 2);
  EXPECT_TRUE(questions().empty());
}

}  // namespace
}  // namespace netvell::testing
