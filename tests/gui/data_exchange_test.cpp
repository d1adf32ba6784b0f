/*
 * Drives the main dialog over the DialogTest fakes and checks how it moves data between its
 * controls and its state. At start it loads presets from the configuration file and warns about
 * unusable ones. The first exchange makes the XportManager and publishes it, together with the
 * progress bar, in the shared values. The tests then check how the IP, netmask, gateway, MAC-octet
 * and device fields are read into an AssignForm, and what the Assign command checks before it
 * hands a job to the launcher. Each test writes a configuration, calls start(), acts on controls
 * found by resource id, and inspects what the fake boxes, probe and launcher recorded.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/ip_address_edit.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

using Exchange = DialogTest;

// One start-up case. The naming lambda below turns name into the test's suffix, warnings holds the
// box texts in the order they must appear, and the three address strings are what the address
// controls must show afterwards.
struct PresetCase {
  const char* name;
  const char* configuration;  // null: no file
  std::vector<std::string> warnings;
  const char* ip;
  const char* netmask;
  const char* gateway;
};

const std::string kIpNone = "NEWIP - inet_addr failed and returned INADDR_NONE\n";
const std::string kNetmaskNone = "NEWnetmask - inet_addr failed and returned INADDR_NONE\n";
const std::string kGatewayNone = "NEWgateway - inet_addr failed and returned INADDR_NONE\n";
const std::string kIpAny = "NEWIP - inet_addr failed and returned INADDR_ANY\n";
const std::string kGatewayAny = "NEWgateway - inet_addr failed and returned INADDR_ANY\n";

// Parameterised over PresetCase, so each row runs the same start-up check with its own
// configuration.
class StartPresets : public DialogTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(StartPresets, ShowsThePresetsAndWarnsAboutUnusableOnesInOrder) {
  const PresetCase& row = GetParam();
  // With a null configuration no file is written, so the temporary working folder holds none when
  // start() runs.
  if (row.configuration != nullptr) {
    writeConfiguration(row.configuration);
  }
  start();
  // The whole list is compared, so both the count and the order of the warnings matter.
  EXPECT_EQ(boxTexts(), row.warnings);
  for (const auto& shown : boxes_.shown()) {
    EXPECT_EQ(shown.type, BoxType::Warning);
  }
  EXPECT_EQ(control<IpAddressEdit>(ids::kIpAddress)->text(), row.ip);
  EXPECT_EQ(control<IpAddressEdit>(ids::kNetmask)->text(), row.netmask);
  EXPECT_EQ(control<IpAddressEdit>(ids::kGateway)->text(), row.gateway);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPresets,
    ::testing::Values(
        PresetCase{"NoConfigurationFile", nullptr, {kIpNone, kNetmaskNone, kGatewayNone},
                   "255.255.255.255", "255.255.255.255", "255.255.255.255"},
        PresetCase{"ValidPresets", "NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n", {},
                   "10.0.0.5", "255.255.0.0", "10.0.0.1"},
        PresetCase{"GatewayAny", "NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;0.0.0.0\n",
                   {kGatewayAny}, "10.0.0.5", "255.255.0.0", "0.0.0.0"},
        PresetCase{"AddressAllOnes",
                   "NEWIP;255.255.255.255\nNEWnetmask;255.0.0.0\nNEWgateway;10.0.0.1\n", {kIpNone},
                   "255.255.255.255", "255.0.0.0", "10.0.0.1"},
        PresetCase{"GarbageAndMissingKey", "NEWIP;ten.0.0.5\nNEWnetmask;255.255.0.0\n",
                   {kIpNone, kGatewayNone}, "255.255.255.255", "255.255.0.0", "255.255.255.255"}),
    [](const ::testing::TestParamInfo<PresetCase>& row) { return std::string(row.param.name); });

// The factory in start() makes the manager lazily, so the shared value is null until the dialog's
// first exchange. A later read exchange must keep the same manager published rather than make
// another.
TEST_F(Exchange, FirstExchangePublishesTheManagerAndTheProgressBarOnce) {
  EXPECT_EQ(shared_.xportManager.load(), nullptr);
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  ASSERT_NE(manager_, nullptr);
  EXPECT_EQ(shared_.xportManager.load(), manager_.get());
  EXPECT_EQ(manager_->getWindow(), notifications_.get());
  EXPECT_EQ(shared_.progressBar.load(), progress_.get());
  EXPECT_FALSE(shared_.advancedMode.load());
  EXPECT_TRUE(dialog().UpdateData(true));
  EXPECT_EQ(shared_.xportManager.load(), manager_.get());
}

TEST_F(Exchange, SocketsCheckFailureWarnsAndTheWindowOpensAllTheSame) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  // Makes the fake socket layer fail when a socket is created. The dialog must then show exactly
  // one warning and still open.
  sockets_.failCreate = 24;
  start();
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0], (FakeMessageBoxes::Shown{"Failed to Initialize Sockets", BoxType::Warning}));
  EXPECT_TRUE(dialog().isVisible());
}

TEST_F(Exchange, ReadingTakesTheFieldsAndWarnsAboutTheirValues) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  control<IpAddressEdit>(ids::kIpAddress)->field(2)->clear();
  control<IpAddressEdit>(ids::kIpAddress)->field(3)->clear();
  control<IpAddressEdit>(ids::kNetmask)->setValue(0xFFFFFFFFu);
  control<IpAddressEdit>(ids::kGateway)->setValue(0);

  // Two passes show that each read warns afresh: the list of boxes grows to four, netmask then
  // gateway for each pass.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    const AssignForm form = dialog().readForm();
    EXPECT_EQ(form.newIp, 0x0A000000u);  // blank fields read as 0
    EXPECT_EQ(form.newIpText, "10.0.0.0");
    EXPECT_EQ(form.newNetmask, 0xFFFFFFFFu);
    EXPECT_EQ(form.newGateway, 0u);
  }
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{kNetmaskNone, kGatewayAny, kNetmaskNone, kGatewayAny}));
}

// setText goes around the octet field's typing limit, so the exchange itself must catch the
// three-character text.
TEST_F(Exchange, ReadingRefusesAMacOctetOfMoreThanTwoCharacters) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  auto* octet = control<QLineEdit>(ids::kMacOctet1 + 3);
  octet->setText(QStringLiteral("ABC"));  // only text placed by other means than typing

  // The failed check makes UpdateData(true) return false, shows one warning, and leaves focus on
  // the offending field with its text selected.
  EXPECT_FALSE(dialog().UpdateData(true));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0],
            (FakeMessageBoxes::Shown{"Enter no more than 2 characters.", BoxType::Warning}));
  EXPECT_EQ(QApplication::focusWidget(), octet);
  EXPECT_EQ(octet->selectedText(), QStringLiteral("ABC"));

  // The Assign command goes on with what was read before the check failed.
  control<QLineEdit>(ids::kMacOctet1)->setText(QStringLiteral("7F"));
  // The fourth octet still holds ABC, so reading stops there. The first octet's new 7F is taken,
  // but the sixth keeps its preset 00 instead of this 9.
  control<QLineEdit>(ids::kMacOctet1 + 5)->setText(QStringLiteral("9"));
  const AssignForm form = dialog().readForm();
  EXPECT_EQ(form.macOctets[0], "7F");
  EXPECT_EQ(form.macOctets[5], "00");
}

// At start the octets show their presets. Typing over a selection keeps only hex digits and
// upper-cases them, so typing a-zb leaves AB.
TEST_F(Exchange, MacOctetFieldsTakeHexDigitsInUpperCase) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  const std::vector<QString> presets = {"00", "20", "4A", "00", "00", "00"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(control<QLineEdit>(ids::kMacOctet1 + i)->text(), presets[static_cast<std::size_t>(i)]);
  }
  auto* octet = control<QLineEdit>(ids::kMacOctet1 + 4);
  octet->setFocus();
  octet->selectAll();
  QTest::keyClicks(octet, QStringLiteral("a-zb"));
  EXPECT_EQ(octet->text(), QStringLiteral("AB"));
}

// The list is sorted and starts with nothing selected. A read-then-write round trip completes a
// case-insensitive prefix to the first entry it begins. A text that begins no entry stays
// unselected but reaches the form unchanged.
TEST_F(Exchange, DeviceListIsSortedAndExchangesItsText) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  auto* devices = control<QComboBox>(ids::kDeviceList);
  QStringList items;
  for (int i = 0; i < devices->count(); ++i) {
    items << devices->itemText(i);
  }
  EXPECT_EQ(items, (QStringList{"Velmar K-3310-11", "Velmar K-3320-11", "Velmar K-3330-11",
                                "Velmar R-2210-11", "Velmar T-2210-11", "Velmar W-2210-11",
                                "Velmar Z-2210-15"}));
  EXPECT_EQ(devices->currentIndex(), -1);
  EXPECT_TRUE(devices->currentText().isEmpty());

  // Filling selects the first item that begins with the text, whatever its case...
  devices->setEditText(QStringLiteral("velmar k-33"));
  // Read, then write back: the write back is what shows the matched entry in the combo.
  ASSERT_TRUE(dialog().UpdateData(true));
  ASSERT_TRUE(dialog().UpdateData(false));
  EXPECT_EQ(devices->currentText(), QStringLiteral("Velmar K-3310-11"));
  // ...and a text that begins none stays as typed, and is handed over as typed.
  devices->setEditText(QStringLiteral("Model 9"));
  ASSERT_TRUE(dialog().UpdateData(true));
  ASSERT_TRUE(dialog().UpdateData(false));
  EXPECT_EQ(devices->currentIndex(), -1);
  EXPECT_EQ(dialog().readForm().deviceModel, "Model 9");
}

// Assign with valid presets, one listed adapter and Yes to the adapter question. The probe tries
// the new IP once, the job's first six bytes are the octets parsed as hex (lower-case 0a gives
// 0x0A), the progress bar reaches 50, and the manager keeps the chosen adapter's friendly name.
TEST_F(Exchange, AssignHandsTheFormToTheAssignCommand) {
  writeConfiguration("NEWIP;10.1.2.50\nNEWnetmask;255.255.255.0\nNEWgateway;10.1.2.1\n");
  listAdapter();
  // Queues the answer for the single question box that Assign raises.
  boxes_.answer({kIdYes});
  start();
  control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar Z-2210-15"));
  control<QLineEdit>(ids::kMacOctet1 + 3)->setText(QStringLiteral("12"));
  control<QLineEdit>(ids::kMacOctet1 + 4)->setText(QStringLiteral("0a"));
  control<QLineEdit>(ids::kMacOctet1 + 5)->setText(QStringLiteral("FE"));

  QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);

  EXPECT_EQ(probe_.probed(), (std::vector<NetAddress>{inetAddr("10.1.2.50")}));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].type, BoxType::Question);
  EXPECT_NE(boxes_.shown()[0].text.find("LAN 1"), std::string::npos);
  ASSERT_EQ(launcher_.jobs.size(), 1u);
  const auto& job = launcher_.jobs[0].bytes;
  // The first three bytes come from the preset octets 00-20-4A and the other three from the edits
  // above.
  EXPECT_EQ(std::vector<std::uint8_t>(job.begin(), job.begin() + 6),
            (std::vector<std::uint8_t>{0x00, 0x20, 0x4A, 0x12, 0x0A, 0xFE}));
  EXPECT_EQ(dialog().deviceClass(), 1);
  EXPECT_EQ(dialog().adapters().size(), 1u);
  EXPECT_EQ(control<QProgressBar>(ids::kProgress)->value(), 50);
  EXPECT_EQ(manager_->getNicFriendlyName(), "LAN 1");
}

TEST_F(Exchange, AssignRefusesAddressesNoDeviceCanHoldWithABoxBeforeTheProbe) {
  writeConfiguration("NEWIP;10.1.2.50\nNEWnetmask;255.255.255.0\nNEWgateway;10.1.3.1\n");
  listAdapter();
  start();
  control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar Z-2210-15"));
  QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);
  EXPECT_EQ(boxes_.shown(), (std::vector<FakeMessageBoxes::Shown>{
                                {"The standard gateway 10.1.3.1 cannot be given to a device: it is outside the "
                                 "device's subnet 10.1.2.0/24.",
                                 BoxType::Warning}}));
  EXPECT_TRUE(probe_.probed().empty());
  EXPECT_TRUE(launcher_.jobs.empty());
  EXPECT_TRUE(sockets_.sent().empty());
  EXPECT_EQ(control<QProgressBar>(ids::kProgress)->value(), 0);
}

// With no model entered, the first step warns and nothing is probed; deviceClass() then reads 3.
TEST_F(Exchange, AssignWithoutAModelStopsAtTheFirstStep) {
  writeConfiguration("NEWIP;10.1.2.50\nNEWnetmask;255.255.255.0\nNEWgateway;10.1.2.1\n");
  start();
  QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);
  EXPECT_EQ(boxes_.shown(),
            (std::vector<FakeMessageBoxes::Shown>{{"Select a device, please!", BoxType::Warning}}));
  EXPECT_TRUE(probe_.probed().empty());
  EXPECT_EQ(dialog().deviceClass(), 3);
}

}  // namespace
}  // namespace netvell::testing
