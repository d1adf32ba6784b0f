// The plan table as data: what a window shows and lets a person edit, without a toolkit.
#include "frontend/plan_sheet.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::PlanCells;
using commission::PlanColumn;
using commission::RowOutcome;
using commission::RowStatus;

constexpr const char* kModel = "Velmar K-3320-11";

MacId macOf(std::uint8_t last) { return {0x00, 0x20, 0x4A, 0x00, 0x00, last}; }

// Fixes the label, model, mask and gateway, so each test varies only the MAC text and the IP.
PlanCells cells(const std::string& macText, const std::string& ip) {
  return {"door", kModel, macText, ip, "255.255.255.0", "10.1.2.1"};
}

TEST(PlanSheet, AnEditRechecksThePlanAsAWholeAndLeavesTheRowPendingWhereItsDeviceAnswered) {
  PlanSheet sheet;
  sheet.setRows({cells("00-20-4A-00-00-01", "10.1.2.50"), cells("00-20-4A-00-00-01", "10.1.2.51")});
  EXPECT_EQ(sheet.problems(0, PlanColumn::Mac), (std::vector<std::string>{"MAC-ID 00-20-4A-00-00-01 is also on line 2"}));
  EXPECT_TRUE(sheet.problems(0, PlanColumn::Ip).empty());
  // setOutcome returns false for a row out of range; here row 1 is marked ready with its device
  // found at .22.
  ASSERT_TRUE(sheet.setOutcome(1, {RowStatus::Ready, "10.1.2.22", {}, "free"}));
  EXPECT_EQ(sheet.text(1, PlanColumn::Status), "ready");

  // Changing the MAC rechecks every row, so row 0's duplicate note clears too, and row 1 drops
  // back to Pending while keeping its foundAt.
  EXPECT_EQ(sheet.edit(1, PlanColumn::Mac, "00-20-4A-00-00-02"), PlanSheet::Edit::Changed);
  EXPECT_TRUE(sheet.problems(0, PlanColumn::Mac).empty()) << "the other row's duplicate goes too";
  EXPECT_TRUE(sheet.plan().problems.empty());
  EXPECT_EQ(sheet.outcomes()[1].status, RowStatus::Pending);
  EXPECT_EQ(sheet.outcomes()[1].foundAt, "10.1.2.22");
  EXPECT_EQ(sheet.text(1, PlanColumn::Status), "") << "pending shows nothing";
  EXPECT_EQ(sheet.text(1, PlanColumn::FoundAt), "10.1.2.22");

  // The same text again is Unchanged, the Status and FoundAt result columns are never edited, and
  // a row past the end is Refused.
  EXPECT_EQ(sheet.edit(1, PlanColumn::Mac, "00-20-4A-00-00-02"), PlanSheet::Edit::Unchanged);
  EXPECT_EQ(sheet.edit(1, PlanColumn::Status, "confirmed"), PlanSheet::Edit::Refused);
  EXPECT_EQ(sheet.edit(1, PlanColumn::FoundAt, "10.1.2.9"), PlanSheet::Edit::Refused);
  EXPECT_EQ(sheet.edit(2, PlanColumn::Ip, "10.1.2.9"), PlanSheet::Edit::Refused) << "no such row";
  // While locked, every edit is refused and no column is editable, but text can still be read.
  sheet.setLocked(true);
  EXPECT_EQ(sheet.edit(0, PlanColumn::Label, "gate"), PlanSheet::Edit::Refused) << "a run goes";
  EXPECT_FALSE(sheet.editable(PlanColumn::Label));
  EXPECT_EQ(sheet.text(0, PlanColumn::Label), "door");
  EXPECT_FALSE(sheet.setOutcome(2, {}));
}

TEST(PlanSheet, AnswersMarkTheirRowsAndAddOneRowPerNewDeviceInTheOrderTheyAnswered) {
  PlanSheet sheet;
  sheet.setRows({cells("00:20:4a:00:00:02", "10.1.2.50")});
  ASSERT_TRUE(sheet.setOutcome(0, {RowStatus::Confirmed, std::nullopt, {}, ""}));
  const std::vector<commission::FieldAnswer> answers = {
      {macOf(3), 0x0A010217u}, {macOf(2), 0x0A010216u}, {macOf(4), 0x0A010218u}, {macOf(4), 0x0A010219u}, {macOf(3), 0x0A010217u}};
  // discoveredDevices merges answers by MAC-ID in order of first answer and keeps each distinct
  // address once. A MAC heard at two addresses is marked unwritable with a reason, while MAC 3's
  // repeated answer at one address stays writable.
  const std::vector<DiscoveredDevice> devices = discoveredDevices(answers);
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].mac, macOf(3));
  EXPECT_EQ(devices[2].addresses, (std::vector<std::uint32_t>{0x0A010218u, 0x0A010219u}));
  EXPECT_FALSE(devices[0].unwritable);
  ASSERT_TRUE(devices[2].unwritable) << "two devices answer with one MAC-ID";

  std::vector<std::pair<std::size_t, std::size_t>> told;
  // The callback gets the first new index and the count before the rows are inserted; the row
  // holding MAC 2, written with colons in lowercase, is matched rather than added.
  sheet.addAnswers(devices, [&](std::size_t first, std::size_t count) {
    told.emplace_back(first, count);
    EXPECT_EQ(sheet.size(), 1u) << "told before the rows come";
  });
  EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}}));
  ASSERT_EQ(sheet.size(), 3u);
  // A confirmed row whose device answers again returns to Pending with the new foundAt, and new
  // rows get dashed uppercase MAC text and an empty model, which the checks flag.
  EXPECT_EQ(sheet.outcomes()[0].status, RowStatus::Pending) << "a row whose device answered again";
  EXPECT_EQ(sheet.outcomes()[0].foundAt, "10.1.2.22");
  EXPECT_EQ(sheet.cells()[1].mac, "00-20-4A-00-00-03");
  EXPECT_EQ(sheet.cells()[1].model, "") << "the model is chosen by the user";
  // The unwritable device's row is a Conflict that carries the discovery's reason as its detail.
  EXPECT_EQ(sheet.outcomes()[2].status, RowStatus::Conflict);
  EXPECT_EQ(sheet.outcomes()[2].detail, *devices[2].unwritable);
  EXPECT_EQ(sheet.problems(1, PlanColumn::Model), (std::vector<std::string>{"the cell is empty"}));

  told.clear();
  // The same devices a second time add no rows and bring no callback.
  sheet.addAnswers(devices, [&](std::size_t first, std::size_t count) { told.emplace_back(first, count); });
  EXPECT_EQ(sheet.size(), 3u) << "no second row for a device in the table";
  EXPECT_TRUE(told.empty());
}

TEST(PlanSheet, FillGivesEachRowItsAddressAndAModelOnlyWhereItHasNone) {
  PlanSheet sheet;
  PlanCells chosen = cells("00-20-4A-00-00-01", "");
  chosen.model = "Velmar T-2210-11";
  PlanCells blank = cells("00-20-4A-00-00-02", "");
  blank.model.clear();
  sheet.setRows({chosen, blank});
  ASSERT_TRUE(sheet.setOutcome(1, {RowStatus::NotFound, "10.1.2.30", {}, "gone"}));
  // Addresses go to the rows in order, and the mask and gateway go to every row. The model is
  // written only into empty model cells, so row 0 keeps its own. The NotFound row turns Pending
  // and keeps where it was last found.
  sheet.fillAddresses({"10.1.2.60", "10.1.2.61"}, "255.255.0.0", "10.1.0.1", kModel);
  EXPECT_EQ(sheet.text(0, PlanColumn::Model), "Velmar T-2210-11");
  EXPECT_EQ(sheet.text(1, PlanColumn::Model), kModel);
  EXPECT_EQ(sheet.text(1, PlanColumn::Ip), "10.1.2.61");
  EXPECT_EQ(sheet.text(1, PlanColumn::Mask), "255.255.0.0");
  EXPECT_EQ(sheet.text(1, PlanColumn::Gateway), "10.1.0.1");
  EXPECT_EQ(sheet.outcomes()[1].status, RowStatus::Pending);
  EXPECT_EQ(sheet.outcomes()[1].foundAt, "10.1.2.30");
  EXPECT_TRUE(sheet.plan().problems.empty());
}

TEST(PlanSheet, ALabelKeepsTheRowsStatusAndAConfirmedRowAnswersFromItsNewAddress) {
  PlanSheet sheet;
  sheet.setRows({cells("00-20-4A-00-00-01", "10.1.2.50")});
  ASSERT_TRUE(sheet.setOutcome(0, {RowStatus::Confirmed, "10.1.2.22", {}, ""}));
  // For a confirmed row the FoundAt column shows the planned IP, where the device now answers,
  // while the outcome keeps where it was found.
  EXPECT_EQ(sheet.text(0, PlanColumn::FoundAt), "10.1.2.50") << "where the device answers now";
  EXPECT_EQ(sheet.outcomes()[0].foundAt, "10.1.2.22") << "the report keeps where it was found";

  // A label edit keeps the row Confirmed, but a gateway edit resets it to Pending, shown as empty,
  // and FoundAt goes back to the found address.
  EXPECT_EQ(sheet.edit(0, PlanColumn::Label, "hall"), PlanSheet::Edit::Changed);
  EXPECT_EQ(sheet.text(0, PlanColumn::Status), "confirmed");
  EXPECT_EQ(sheet.edit(0, PlanColumn::Gateway, "10.1.2.254"), PlanSheet::Edit::Changed);
  EXPECT_EQ(sheet.text(0, PlanColumn::Status), "") << "the row asks something new of its device";
  EXPECT_EQ(sheet.text(0, PlanColumn::FoundAt), "10.1.2.22");
}

TEST(PlanSheet, EditsPastesAndFillsAreUndoneAndRedoneStepByStep) {
  PlanSheet sheet;
  sheet.setRows({cells("00-20-4A-00-00-01", "10.1.2.50"), cells("00-20-4A-00-00-02", "10.1.2.51")});
  EXPECT_FALSE(sheet.canUndo());
  EXPECT_FALSE(sheet.hasUnsavedChanges()) << "as loaded";

  ASSERT_EQ(sheet.edit(0, PlanColumn::Label, "gate"), PlanSheet::Edit::Changed);
  // A paste is one step; a cell that cannot be edited and a cell already so are passed over.
  EXPECT_EQ(sheet.editCells({{0, PlanColumn::Label, "A"}, {1, PlanColumn::Label, "B"}, {1, PlanColumn::Status, "x"},
                             {1, PlanColumn::Mask, "255.255.255.0"}, {7, PlanColumn::Label, "C"}}),
            2u);
  // The fill is its own undo step after the paste, so undo takes them back one at a time.
  sheet.fillAddresses({"10.1.2.60", "10.1.2.61"}, "255.255.255.0", "10.1.2.1", kModel);
  EXPECT_TRUE(sheet.hasUnsavedChanges());

  ASSERT_TRUE(sheet.undo());  // the fill
  EXPECT_EQ(sheet.text(1, PlanColumn::Ip), "10.1.2.51");
  ASSERT_TRUE(sheet.undo());  // the paste
  EXPECT_EQ(sheet.text(0, PlanColumn::Label), "gate");
  EXPECT_EQ(sheet.text(1, PlanColumn::Label), "door");
  ASSERT_TRUE(sheet.redo());
  EXPECT_EQ(sheet.text(1, PlanColumn::Label), "B");
  // These two undos take back the redone paste and then the label edit, which restores the loaded
  // rows.
  ASSERT_TRUE(sheet.undo());
  ASSERT_TRUE(sheet.undo());
  EXPECT_FALSE(sheet.undo()) << "nothing before the load";
  EXPECT_FALSE(sheet.hasUnsavedChanges()) << "back as loaded";

  // A new edit drops what was undone.
  ASSERT_EQ(sheet.edit(1, PlanColumn::Ip, "10.1.2.70"), PlanSheet::Edit::Changed);
  EXPECT_FALSE(sheet.canRedo());
  // markSaved moves the saved point but keeps the undo steps; undoing past that point counts as
  // unsaved again.
  sheet.markSaved();
  EXPECT_FALSE(sheet.hasUnsavedChanges());
  EXPECT_TRUE(sheet.canUndo()) << "saving keeps the steps";
  sheet.setLocked(true);
  EXPECT_FALSE(sheet.undo()) << "a run goes";
  EXPECT_EQ(sheet.editCells({{0, PlanColumn::Label, "Z"}}), 0u);
  sheet.setLocked(false);
  ASSERT_TRUE(sheet.undo());
  EXPECT_TRUE(sheet.hasUnsavedChanges()) << "differs from what was saved";

  // setRows clears the undo history; addAnswers also works without a callback, and the rows it
  // adds count as unsaved.
  sheet.setRows({});
  EXPECT_FALSE(sheet.canUndo()) << "new rows start a new history";
  sheet.addAnswers({{macOf(9), {0x0A010209u}, std::nullopt}});
  EXPECT_TRUE(sheet.hasUnsavedChanges()) << "a discovered row is not saved";
}

TEST(PlanSheet, ALoadedPlanSaysOnlyWhatItsCellsDoNotShow) {
  // sheetPlan uses the file name in its messages. An unknown model stays in its cell, cells
  // missing from a short row become unplaced messages with file and line, and an unknown header
  // column becomes a note.
  const SheetPlan loaded = sheetPlan(
      "label,model,mac,ip,mask,gateway,room\n"
      "door,Velmar Q-1,00-20-4A-00-00-01,10.1.2.50,255.255.255.0,10.1.2.1,1\n"
      "hall,Velmar K-3320-11,00-20-4A-00-00-03,10.1.2.52\n",
      "plan.csv");
  ASSERT_EQ(loaded.rows.size(), 2u);
  EXPECT_EQ(loaded.rows[0].model, "Velmar Q-1");
  EXPECT_EQ(loaded.unplaced, (std::vector<std::string>{
                                 "plan.csv:3: column mask: the row ends before this column (4 cells where the header has 7)"}))
      << "the unknown model shows in its cell";
  EXPECT_EQ(loaded.notes, (std::vector<std::string>{"plan.csv:1: column room: not a column of a plan; its cells are ignored"}));
}

}  // namespace
}  // namespace netvell::frontend
