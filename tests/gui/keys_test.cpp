/*
 * Tests the keyboard on the main dialog. Enter in a MAC octet, an address field or the device list
 * reads the form and closes with result 1. When the form fails to read, Enter leaves the dialog
 * open with the warning shown. Enter on Assign runs its command. Esc, Quit and the close box close
 * with result 2 without reading. Every case is judged by the message boxes the fake records,
 * through boxTexts() or boxes_.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ip_address_edit.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

const char* const kValidPresets = "NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n";

class Keys : public DialogTest {
 protected:
  // Presses Enter where the keyboard focus is, as a user would.
  void pressEnterIn(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    // Waits for the focus to land, because a key sent with no focus widget reaches nothing.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
};

struct Field {
  const char* name;
  int id;
};

class EnterInAField : public Keys, public ::testing::WithParamInterface<Field> {};

TEST_P(EnterInAField, ReadsTheFormAndCloses) {
  writeConfiguration(kValidPresets);
  start();
  // An all-ones netmask reads as INADDR_NONE, so its warning shows that Enter read the form.
  control<IpAddressEdit>(ids::kNetmask)->setValue(0xFFFFFFFFu);
  // Text typed into the editable list must not become an item: the list keeps its 7 entries.
  control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar T-2210-11"));
  pressEnterIn(dialog().GetDlgItem(GetParam().id));
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(dialog().result(), 1);
  // The form was read: the warning about a field's value came with it.
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"NEWnetmask - inet_addr failed and returned INADDR_NONE\n"}));
  EXPECT_EQ(control<QComboBox>(ids::kDeviceList)->count(), 7);  // the typed text added no item
}

INSTANTIATE_TEST_SUITE_P(Fields, EnterInAField,
                         ::testing::Values(Field{"MacOctet", ids::kMacOctet1 + 2},
                                           Field{"AddressField", ids::kGateway},
                                           Field{"DeviceList", ids::kDeviceList}),
                         [](const ::testing::TestParamInfo<Field>& row) { return std::string(row.param.name); });

TEST_F(Keys, EnterStaysWhenTheFormCannotBeRead) {
  writeConfiguration(kValidPresets);
  start();
  // Three characters in a two-character octet make reading fail, so Enter keeps the dialog open.
  control<QLineEdit>(ids::kMacOctet1 + 1)->setText(QStringLiteral("123"));
  pressEnterIn(control<QLineEdit>(ids::kMacOctet1));
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Enter no more than 2 characters."}));
}

TEST_F(Keys, EnterOnTheAssignButtonRunsTheAssignCommand) {
  writeConfiguration(kValidPresets);
  start();
  pressEnterIn(control<QPushButton>(ids::kAssign));
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Select a device, please!"}));
}

struct Closing {
  const char* name;
  std::function<void(CNETVELLDlg&)> close;
};

class ClosingWithoutReading : public Keys, public ::testing::WithParamInterface<Closing> {};

TEST_P(ClosingWithoutReading, EndsWithResult2AndNoCheck) {
  start();  // no configuration: three warnings at start, and again at every reading
  ASSERT_EQ(boxes_.shown().size(), 3u);
  control<QLineEdit>(ids::kMacOctet1)->setText(QStringLiteral("123"));
  GetParam().close(dialog());
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(dialog().result(), 2);
  // Still three: closing this way read nothing, so the start-up warnings did not come again.
  EXPECT_EQ(boxes_.shown().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingWithoutReading,
    ::testing::Values(
        Closing{"Esc", [](CNETVELLDlg&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        Closing{"Quit",
                [](CNETVELLDlg& dialog) {
                  dialog.findChild<QAction*>(QString::number(ids::kQuit))->trigger();
                }},
        Closing{"CloseBox", [](CNETVELLDlg& dialog) { dialog.close(); }}),
    [](const ::testing::TestParamInfo<Closing>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace netvell::testing
