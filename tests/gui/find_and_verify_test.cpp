// The single road over a fake segment: Find… beside the MAC-ID row, with the device chosen
// going into the form, and the verification after "Settings well done!" in the status line
// and the history.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <thread>

#include "app/assign_verification.h"
#include "app/find_device_dlg.h"
#include "app/resource_ids.h"
#include "frontend/verifying_log.h"
#include "commission/history.h"
#include "commission/linux_run_context.h"
#include "link/net/clock.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/fakes/fake_history_store.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

using namespace std::chrono_literals;

// Adds to the dialog fixture a commissioning path over an in-memory device field. The ports from
// segmentPorts() open every adapter with success onto a segment over field_, and they record each
// adapter name they open.
class SingleRoadTest : public DialogTest {
 protected:
  // The segment behind "LAN 1", held in memory; each opening is counted.
  CommissionPorts segmentPorts() {
    // A short discovery wait lets a search over the fake field end well inside the waitUntil
    // limit.
    limits_.discoveryWait = 50ms;
    return CommissionPorts{tables_,
                           [this](const AdapterChoice& choice) {
                             // The name is recorded on each opening, so openedOn_ shows which
                             // adapters a search reached and that none was opened before Find was
                             // pressed.
                             openedOn_.push_back(choice.friendlyName);
                             return SegmentOpening{SegmentEnd::Opened, std::make_unique<Segment>(field_), {}};
                           },
                           clock_, limits_, history_, context_};
  }
  // Adds a device that answers at the given address; every other Device setting keeps its default.
  void addDevice(const MacId& mac, std::uint32_t address) {
    FakeDeviceField::Device device;
    device.address = address;
    field_.addDevice(mac, device);
  }
  FindDeviceDlg* findDialog() { return dialog().findChild<FindDeviceDlg*>(); }
  // Joins the six MAC-octet controls with dashes, for example 00-20-4A-00-10-06, so the whole row
  // is compared at once.
  QString octets() {
    QStringList texts;
    for (int i = 0; i < 6; ++i) texts << control<QLineEdit>(ids::kMacOctet1 + i)->text();
    return texts.join(QLatin1Char('-'));
  }

  SteadyClock clock_;
  FakeDeviceField field_{clock_};
  commission::RunnerLimits limits_;
  FakeHistoryStore history_;
  const commission::RunContext context_ = commission::linuxRunContext();
  std::vector<std::string> openedOn_;
  std::optional<frontend::VerifyingLog> log_;  // outlives the dialog, which TearDown ends

 private:
  // An opened segment that only exposes the fixture's fake field. It holds a reference to that
  // field, so it must not outlive the fixture.
  class Segment final : public OpenSegment {
   public:
    explicit Segment(commission::DeviceField& field) : field_(field) {}
    commission::DeviceField& field() override { return field_; }

   private:
    commission::DeviceField& field_;
  };
};

TEST_F(SingleRoadTest, FindListsTheDevicesOnTheChosenAdapterAndTheOneUsedFillsTheOctets) {
  listAdapter();
  addDevice({0x00, 0x20, 0x4A, 0x00, 0x10, 0x05}, 0x0A4D0165u);  // 10.77.1.101
  addDevice({0x00, 0x20, 0x4A, 0x00, 0x10, 0x06}, 0x0A4D0166u);
  start();
  auto* find = control<QPushButton>(ids::kFind);
  ASSERT_NE(find, nullptr);
  // Find stays disabled until setCommissioning hands the dialog ports to search with.
  EXPECT_FALSE(find->isEnabled()) << "no ports to find with yet";
  dialog().setCommissioning(segmentPorts());
  ASSERT_TRUE(find->isEnabled());

  find->click();
  FindDeviceDlg* found = findDialog();
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(openedOn_.empty()) << "nothing goes out before Find is pressed";
  EXPECT_EQ(found->findChild<QComboBox*>(QStringLiteral("adapter"))->currentText(), QStringLiteral("LAN 1 (10.1.2.3)"));
  found->findChild<QPushButton*>(QStringLiteral("find"))->click();
  auto* devices = found->findChild<QTreeWidget*>(QStringLiteral("devices"));
  // The search runs in the background; waitUntil keeps processing events until the find dialog
  // reports that it has stopped.
  ASSERT_TRUE(waitUntil([&] { return !found->running(); }));
  EXPECT_EQ(openedOn_, (std::vector<std::string>{"LAN 1"}));
  ASSERT_EQ(devices->topLevelItemCount(), 2);
  EXPECT_EQ(found->findChild<QLabel*>(QStringLiteral("status"))->text(),
            QStringLiteral("2 devices answered: choose one and press Use."));
  // The second row is the device added at 0x0A4D0166, which is shown as 10.77.1.102.
  QTreeWidgetItem* second = devices->topLevelItem(1);
  EXPECT_EQ(second->text(0), QStringLiteral("00-20-4A-00-10-06"));
  EXPECT_EQ(second->text(1), QStringLiteral("10.77.1.102"));

  // Use copies the selected MAC into the six octet controls, and the next readForm reads it from
  // there.
  devices->setCurrentItem(second);
  found->findChild<QPushButton*>(QStringLiteral("use"))->click();
  EXPECT_EQ(octets(), QStringLiteral("00-20-4A-00-10-06"));
  EXPECT_EQ(dialog().readForm().macOctets[5], "06");
}

// With an empty field the search ends with no rows and Use stays disabled. Rejecting the find
// dialog leaves the octets at their presets, 00-20-4A-00-00-00.
TEST_F(SingleRoadTest, NoAnswerIsSaidAndCancelLeavesTheRowAsItWas) {
  listAdapter();
  start();
  dialog().setCommissioning(segmentPorts());
  control<QPushButton>(ids::kFind)->click();
  FindDeviceDlg* found = findDialog();
  ASSERT_NE(found, nullptr);
  found->findChild<QPushButton*>(QStringLiteral("find"))->click();
  ASSERT_TRUE(waitUntil([&] { return !found->running(); }));
  EXPECT_EQ(found->findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("No device answered."));
  EXPECT_FALSE(found->findChild<QPushButton*>(QStringLiteral("use"))->isEnabled());
  found->reject();
  EXPECT_EQ(octets(), QStringLiteral("00-20-4A-00-00-00"));
}

// What the setup worker's end hands over: the device at 10.77.1.101 was given 10.77.1.60.
TEST_F(SingleRoadTest, AfterADeliveredAssignmentTheStatusLineAndTheHistorySayWhereTheDeviceAnswers) {
  // Each row adds the same MAC with a different answering behaviour and records one delivered
  // assignment from another thread. It then waits for the matching status text and for one more
  // history entry carrying the expected verification word.
  const MacId mac = {0x00, 0x20, 0x4A, 0x00, 0x10, 0x05};
  constexpr std::uint32_t kOld = 0x0A4D0165u;  // 10.77.1.101
  constexpr std::uint32_t kNew = 0x0A4D013Cu;  // 10.77.1.60
  struct Row {
    const char* name;
    std::optional<std::uint32_t> answersAt;  // none: silent
    const char* line;
    const char* word;
  };
  const Row rows[] = {
      {"at its new address", kNew, "00-20-4A-00-10-05 answers at 10.77.1.60", "confirmed"},
      {"at its old address", kOld, "00-20-4A-00-10-05 still answers at its old address 10.77.1.101",
       "still-at-old-address"},
      {"nowhere", std::nullopt, "00-20-4A-00-10-05 not seen within 1 s", "not-seen"},
  };
  listAdapter();
  // The log hands results back through the fixture's gate. It is made and set in verifyingLog_
  // before start(), so the ports the dialog is built with carry it.
  frontend::VerifyingLog& log = log_.emplace(handOverThrough(gate_), history_, context_, "netvell", boxes_);
  verifyingLog_ = &log;
  start();
  // The limits are set before setCommissioning, so the ports the dialog receives use them: the
  // silent row gives up after 1 s, as its expected text says.
  limits_.verifyBound = 1s;
  limits_.verifyRound = 50ms;
  dialog().setCommissioning(segmentPorts());
  auto* line = dialog().findChild<QLabel*>(QStringLiteral("statusLine"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeDeviceField::Device device;
    // A silent device is still given the old address, but the field keeps it from answering.
    device.address = row.answersAt.value_or(kOld);
    device.silent = !row.answersAt;
    field_.addDevice(mac, device);
    AssignmentFacts facts{"LAN 1", "10.1.2.3", "Velmar Z-2210-15", mac, "10.77.1.101", kNew, 0xFFFFFF00u, 0x0A4D01FEu,
                          WorkerEnd::Delivered};
    // record() is called from a thread that ends at once, as a worker would. The status line and
    // the history then update asynchronously, which is why the checks below wait.
    std::thread([&log, facts] { log.record(facts); }).join();  // as a worker does, as it ends

    ASSERT_TRUE(waitUntil([&] { return line->text() == QString::fromLatin1(row.line); }))
        << line->text().toStdString();
    EXPECT_TRUE(line->isVisible());
    // &row - rows is the row's index, so the expected entry count grows by one per row: 1, 2, 3.
    ASSERT_TRUE(waitUntil([&] { return history_.read().entries.size() == static_cast<std::size_t>(&row - rows) + 1; }));
    const commission::HistoryEntry entry = history_.read().entries.back();
    EXPECT_EQ(entry.mac, "00-20-4A-00-10-05");
    EXPECT_EQ(entry.verification, row.word);
  }
}

// Stopping a search in the middle: only the opening Looking-for text is said, and the single
// history line carries the word off.
TEST_F(SingleRoadTest, AStoppedSearchLeavesTheStatusLineAndSaysOffInTheHistory) {
  listAdapter();
  limits_.verifyBound = 60s;  // the silent device would be looked for a minute
  limits_.verifyRound = 50ms;
  FakeDeviceField::Device device;
  device.silent = true;
  const MacId mac = {0x00, 0x20, 0x4A, 0x00, 0x10, 0x05};
  field_.addDevice(mac, device);
  std::vector<std::string> said;
  // Built straight over the ports, without the dialog; the callback collects each status text that
  // is said.
  AssignVerification verification(segmentPorts(), boxes_, [&said](const std::string& text) { said.push_back(text); });
  verification.start({"LAN 1", "10.1.2.3", "Velmar Z-2210-15", mac, "10.77.1.101", 0x0A4D013Cu, 0xFFFFFF00u, 0u,
                      WorkerEnd::Delivered},
                     "run-1");
  ASSERT_TRUE(verification.running());
  verification.stop();  // as a new Assign command does
  ASSERT_TRUE(waitUntil([&] { return !verification.running(); }));
  // Lets any queued status text arrive after the stop, before said is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(said, (std::vector<std::string>{"Looking for 00-20-4A-00-10-05 at 10.77.1.60 …"}));
  ASSERT_EQ(history_.lines().size(), 1u);
  // The search is for the quoted word, so the history line must hold "off" as a quoted string.
  EXPECT_NE(history_.lines()[0].find("\"off\""), std::string::npos) << history_.lines()[0];
}

}  // namespace
}  // namespace netvell::testing
