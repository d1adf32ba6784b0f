// Find… beside the MAC-ID row: the devices on a chosen adapter, over a fake segment, and the
// one chosen going into the form.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/find_device_dlg.h"
#include "app/resource_ids.h"
#include "link/net/clock.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/fakes/fake_history_store.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

using namespace std::chrono_literals;

// Adds to the dialog fixture an in-memory device field and the commissioning ports that reach it.
// The run context is fixed and the history is a fake store.
class FindDeviceTest : public DialogTest {
 protected:
  // The segment behind "LAN 1", held in memory; each opening is counted.
  CommissionPorts segmentPorts() {
    // A short discovery wait lets a search over the fake field finish within the waitUntil limit.
    limits_.discoveryWait = 50ms;
    return CommissionPorts{tables_,
                           [this](const AdapterChoice& choice) {
                             // The name is recorded before the segment is returned, so an empty
                             // openedOn_ proves nothing was opened.
                             openedOn_.push_back(choice.friendlyName);
                             return SegmentOpening{SegmentEnd::Opened, std::make_unique<Segment>(field_), {}};
                           },
                           clock_, limits_, history_, commission::RunContext{"tester", "bench", {}}};
  }
  void addDevice(const MacId& mac, std::uint32_t address) {
    FakeDeviceField::Device device;
    device.address = address;
    field_.addDevice(mac, device);
  }
  FindDeviceDlg* findDialog() { return dialog().findChild<FindDeviceDlg*>(); }
  // Joins the six octet controls with dashes, for example 00-20-4A-00-00-00.
  QString octets() {
    QStringList texts;
    for (int i = 0; i < 6; ++i) texts << control<QLineEdit>(ids::kMacOctet1 + i)->text();
    return texts.join(QLatin1Char('-'));
  }

  SteadyClock clock_;
  FakeDeviceField field_{clock_};
  commission::RunnerLimits limits_;
  FakeHistoryStore history_;
  std::vector<std::string> openedOn_;

 private:
  // Exposes the fixture's field by reference, so it must not outlive the fixture.
  class Segment final : public OpenSegment {
   public:
    explicit Segment(commission::DeviceField& field) : field_(field) {}
    commission::DeviceField& field() override { return field_; }

   private:
    commission::DeviceField& field_;
  };
};

TEST_F(FindDeviceTest, FindListsTheDevicesOnTheChosenAdapterAndTheOneUsedFillsTheOctets) {
  listAdapter();
  addDevice({0x00, 0x20, 0x4A, 0x00, 0x10, 0x05}, 0x0A4D0165u);  // 10.77.1.101
  addDevice({0x00, 0x20, 0x4A, 0x00, 0x10, 0x06}, 0x0A4D0166u);
  start();
  auto* find = control<QPushButton>(ids::kFind);
  ASSERT_NE(find, nullptr);
  // Find stays disabled until setCommissioning supplies ports.
  EXPECT_FALSE(find->isEnabled()) << "no ports to find with yet";
  dialog().setCommissioning(segmentPorts());
  ASSERT_TRUE(find->isEnabled());

  find->click();
  FindDeviceDlg* found = findDialog();
  ASSERT_NE(found, nullptr);
  // Merely opening the find dialog must not open any segment.
  EXPECT_TRUE(openedOn_.empty()) << "nothing goes out before Find is pressed";
  EXPECT_EQ(found->findChild<QComboBox*>(QStringLiteral("adapter"))->currentText(), QStringLiteral("LAN 1 (10.1.2.3)"));
  found->findChild<QPushButton*>(QStringLiteral("find"))->click();
  auto* devices = found->findChild<QTreeWidget*>(QStringLiteral("devices"));
  // The search runs in the background; waitUntil pumps events until it has stopped.
  ASSERT_TRUE(waitUntil([&] { return !found->running(); }));
  EXPECT_EQ(openedOn_, (std::vector<std::string>{"LAN 1"}));
  ASSERT_EQ(devices->topLevelItemCount(), 2);
  EXPECT_EQ(found->findChild<QLabel*>(QStringLiteral("status"))->text(),
            QStringLiteral("2 devices answered: choose one and press Use."));
  // The second row is the device at 0x0A4D0166, shown as 10.77.1.102.
  QTreeWidgetItem* second = devices->topLevelItem(1);
  EXPECT_EQ(second->text(0), QStringLiteral("00-20-4A-00-10-06"));
  EXPECT_EQ(second->text(1), QStringLiteral("10.77.1.102"));

  // Use copies the selected MAC into the octet controls, and readForm then reads it.
  devices->setCurrentItem(second);
  found->findChild<QPushButton*>(QStringLiteral("use"))->click();
  EXPECT_EQ(octets(), QStringLiteral("00-20-4A-00-10-06"));
  EXPECT_EQ(dialog().readForm().macOctets[5], "06");
}

// With no devices on the field, the status says so and Use stays disabled.
TEST_F(FindDeviceTest, NoAnswerIsSaidAndCancelLeavesTheRowAsItWas) {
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
  // Rejecting discards the dialog's choice, so the octets keep their presets.
  found->reject();
  EXPECT_EQ(octets(), QStringLiteral("00-20-4A-00-00-00"));
}

}  // namespace
}  // namespace netvell::testing
