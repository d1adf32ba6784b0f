/*
 * Drives the main dialog's Advanced Mode menu item through a real Qt event loop and checks what
 * the mode changes: the shared flag, the menu's check mark, the hidden MAC row and the banner.
 * DialogTest supplies the dialog, the recording boxes_ and whenShown, which hands the next shown
 * window of a type to a callback. chooseAdvancedMode arms that callback before it triggers the
 * action, because the checks that follow the trigger expect the keyword dialog to have been
 * answered already. The cases cover the right keyword, near misses, every way to cancel, the
 * keyword dialog's focus and tab order, the wait cursor during the check and an unusable keyword
 * setting.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/adv_mode_dlg.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

// Ids of the MAC row's controls; expectMode checks that each is visible exactly when the mode is
// off.
const std::vector<int> kMacRow = {1002, 1003, 1004, 1005, 1006, 1007,
                                  1015, 1016, 1017, 1018, 1019, 1020};

class AdvancedMode : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Written before start(), so the dialog opens with these values.
    writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
    start();
  }
  // The check mark's place: item 1 of popup 0 of the menu bar.
  QAction* checkMarkItem() {
    // Found by its place in the menu rather than by id, so it checks the item the user sees there.
    auto* bar = dialog().findChild<QMenuBar*>();
    return bar->actions().at(0)->menu()->actions().at(1);
  }
  // Chooses "Advanced Mode"; when the keyword dialog shows, `answer` handles it.
  void chooseAdvancedMode(std::function<void(CAdvModeDlg*)> answer = nullptr) {
    if (answer) {
      whenShown<CAdvModeDlg>(std::move(answer));
    }
    // The action is found by its resource id, used as its object name.
    dialog().findChild<QAction*>(QString::number(ids::kAdvancedMode))->trigger();
  }
  // Builds a callback for whenShown that types the keyword into the keyword field and clicks the
  // button with the given id, so one helper serves both OK and Cancel.
  static std::function<void(CAdvModeDlg*)> typeAndPress(QString keyword, int button) {
    return [keyword, button](CAdvModeDlg* keywordDialog) {
      auto* edit = keywordDialog->findChild<QLineEdit*>(QString::number(ids::kKeyword));
      QTest::keyClicks(edit, keyword);
      QTest::mouseClick(keywordDialog->findChild<QPushButton*>(QString::number(button)), Qt::LeftButton);
    };
  }
  void expectMode(bool on) {
    // The flag comes from shared_ and the check mark from the menu, so the two must agree.
    EXPECT_EQ(shared_.advancedMode.load(), on);
    EXPECT_EQ(checkMarkItem()->isChecked(), on);
    for (const int id : kMacRow) {
      EXPECT_EQ(dialog().GetDlgItem(id)->isVisible(), !on) << id;
    }
    EXPECT_EQ(dialog().GetDlgItem(ids::kBanner)->isVisible(), on);
  }
};

TEST_F(AdvancedMode, RightKeywordSwitchesOnAndChoosingAgainSwitchesOffWithoutAQuestion) {
  // Set before switching on, to show that a field the mode hides keeps its text and is still read.
  control<QLineEdit>(ids::kMacOctet1 + 5)->setText(QStringLiteral("7E"));
  chooseAdvancedMode(typeAndPress(QStringLiteral("pelican"), ids::kOk));
  expectMode(true);
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(control<QLineEdit>(ids::kBanner)->text(), QStringLiteral("ADVANCED MODE!"));
  // Hidden fields are still read.
  EXPECT_EQ(dialog().readForm().macOctets[5], "7E");

  chooseAdvancedMode();  // no keyword dialog: nothing answers one
  expectMode(false);
  // Switching off leaves the octets as they were: the edited sixth and the untouched third.
  EXPECT_EQ(control<QLineEdit>(ids::kMacOctet1 + 5)->text(), QStringLiteral("7E"));
  EXPECT_EQ(control<QLineEdit>(ids::kMacOctet1 + 2)->text(), QStringLiteral("4A"));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(AdvancedMode, WrongKeywordsAreRefused) {
  // A different case, a leading or trailing space, one letter less or more and an empty entry are
  // each refused, so the comparison is exact.
  const QStringList wrong = {"Pelican", " pelican", "pelican ", "pelica", "pelicans", ""};
  for (const QString& keyword : wrong) {
    SCOPED_TRACE(keyword.toStdString());
    chooseAdvancedMode(typeAndPress(keyword, ids::kOk));
    expectMode(false);
  }
  // One warning per refused keyword, all with the same text.
  EXPECT_EQ(boxes_.shown(), std::vector<FakeMessageBoxes::Shown>(
                                static_cast<std::size_t>(wrong.size()),
                                FakeMessageBoxes::Shown{"password not correct!", BoxType::Warning}));
}

TEST_F(AdvancedMode, CancelChangesNothing) {
  // The Cancel button, Escape and closing the window each dismiss the keyword dialog without a
  // warning.
  for (const auto& cancel : std::vector<std::function<void(CAdvModeDlg*)>>{
           typeAndPress(QStringLiteral("pelican"), ids::kCancel),
           [](CAdvModeDlg* keywordDialog) { QTest::keyClick(keywordDialog, Qt::Key_Escape); },
           [](CAdvModeDlg* keywordDialog) { keywordDialog->close(); }}) {
    chooseAdvancedMode(cancel);
    expectMode(false);
  }
  EXPECT_TRUE(boxes_.shown().empty());
}

// The focus starts in the keyword field, where the typing goes; the tab order stays the template's.
TEST_F(AdvancedMode, KeywordDialogStartsEmptyWithTheFocusInTheKeywordField) {
  // A second round shows that reopening starts empty again instead of keeping the first round's
  // typing.
  for (int round = 0; round < 2; ++round) {
    chooseAdvancedMode([](CAdvModeDlg* keywordDialog) {
      auto* edit = keywordDialog->findChild<QLineEdit*>(QString::number(ids::kKeyword));
      EXPECT_TRUE(edit->text().isEmpty());
      EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
      EXPECT_EQ(keywordDialog->windowTitle(), QStringLiteral("Set advanced mode"));
      auto* ok = keywordDialog->findChild<QPushButton*>(QString::number(ids::kOk));
      // The focus may arrive after the dialog is shown, so this waits for it instead of checking
      // at once.
      EXPECT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
      EXPECT_TRUE(ok->isDefault());
      // Tab order: OK, Cancel, the keyword field.
      QTest::keyClick(edit, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), ok);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::number(ids::kCancel));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), edit);
      QTest::keyClicks(edit, QStringLiteral("wrong"));
      QTest::keyClick(edit, Qt::Key_Return);  // OK, the default button
    });
    expectMode(false);
  }
  // Each round's Return brings one refusal.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"password not correct!", "password not correct!"}));
}

// A 5 ms timer samples the override cursor while the keyword is checked. Ticks counted under a
// wait cursor prove both that the cursor was set and that the event loop kept running during the
// check.
TEST_F(AdvancedMode, KeywordIsCheckedWhileTheWindowKeepsGoingUnderAWaitCursor) {
  int waitingTicks = 0;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&waitingTicks] {
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor != nullptr && cursor->shape() == Qt::WaitCursor) ++waitingTicks;
  });
  chooseAdvancedMode([&watch](CAdvModeDlg* keywordDialog) {
    watch.start();
    typeAndPress(QStringLiteral("pelican"), ids::kOk)(keywordDialog);
  });
  expectMode(true);
  EXPECT_GT(waitingTicks, 0) << "the event loop did not run during the check";
  // The override cursor is gone once the check ends.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AdvancedMode, UnusableSettingSaysSoInABoxOfItsOwnWithoutAskingForTheKeyword) {
  // The assertion makes sure this setting really reports a problem before the test relies on it.
  const AdvancedKeyword broken("pbkdf2-sha256$1$00$00");
  ASSERT_FALSE(broken.problem().empty());
  // keyword_ now hands this setting to the dialog in place of the usual one.
  keyword_ = [broken] { return broken; };
  // Should the keyword dialog show after all, this answers it, so that the test ends.
  auto asked = std::make_shared<bool>(false);
  // If a keyword dialog is still open a second later, this records that it was asked and rejects
  // it, so the trigger can return. The flag is a shared_ptr so that it lives as long as the
  // timer's copy of the lambda.
  QTimer::singleShot(1000, &dialog(), [asked] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* keywordDialog = dynamic_cast<CAdvModeDlg*>(window); keywordDialog != nullptr && keywordDialog->isVisible()) {
        *asked = true;
        keywordDialog->reject();
      }
    }
  });
  // Triggered directly rather than through chooseAdvancedMode, since no keyword dialog is
  // expected.
  dialog().findChild<QAction*>(QString::number(ids::kAdvancedMode))->trigger();
  EXPECT_FALSE(*asked);
  expectMode(false);
  // The problem text shows once, as a warning.
  EXPECT_EQ(boxes_.shown(), (std::vector<FakeMessageBoxes::Shown>{
                                {broken.problem(), BoxType::Warning}}));
}

}  // namespace
}  // namespace netvell::testing
