/*
 * Checks that the Help button, the Help menu command and F1 in the gateway field each open a help
 * window on topic 131174, and each warn when no help file can be found. Each test sets helpFiles_
 * before start(). helpWindow() finds the visible QTextBrowser top-level window. In the first test
 * a missing file comes before a real one, and the window still opens from the real one. In the
 * second test only a missing file is given, so every way ends in the same warning box.
 */
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

class Help : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Valid presets keep start() from raising configuration warnings, which would land in boxes_
    // and break the empty-boxes check.
    writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  }
  enum class Way { Button, Menu, F1 };
  static constexpr std::array<Way, 3> kWays = {Way::Button, Way::Menu, Way::F1};
  static const char* nameOf(Way way) {
    switch (way) {
      case Way::Button:
        return "button";
      case Way::Menu:
        return "menu";
      case Way::F1:
        break;
    }
    // F1 falls out of the switch, so every path returns a name without needing a default case.
    return "F1";
  }
  // The ways to help: the "&Help" button, the "Help" menu command and F1 in a field.
  void askForHelp(Way way) {
    switch (way) {
      case Way::Button:
        QTest::mouseClick(control<QPushButton>(ids::kHelpButton), Qt::LeftButton);
        return;
      case Way::Menu:
        dialog().findChild<QAction*>(QString::number(ids::kMenuHelp))->trigger();
        return;
      case Way::F1:
        // F1 goes to the focused widget, so the dialog must be the active window first; the
        // assertion fails the test rather than sending the key nowhere.
        dialog().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
        control<QWidget>(ids::kGateway)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        return;
    }
  }
  static QTextBrowser* helpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* browser = dynamic_cast<QTextBrowser*>(window); browser != nullptr && browser->isVisible()) {
        return browser;
      }
    }
    return nullptr;
  }
};

TEST_F(Help, ButtonMenuAndF1OpenTopic131174AndTheWindowClosesWithTheDialog) {
  helpFiles_ = {folder_.filePath(QStringLiteral("missing.html")), QStringLiteral(NETVELL_HELP_SOURCE)};
  start();
  for (const Way way : kWays) {
    SCOPED_TRACE(nameOf(way));
    // Closing the window the previous way opened makes sure the window checked below is the one
    // this way opened.
    if (QTextBrowser* open = helpWindow(); open != nullptr) {
      open->close();
    }
    askForHelp(way);
    QTextBrowser* window = helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->source().fragment(), QStringLiteral("131174"));
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("assigning an IP address")));
  }
  EXPECT_TRUE(boxes_.shown().empty());
  // QPointer turns null once the browser is deleted, which is how the test sees the help window go
  // when the dialog is destroyed.
  QPointer<QTextBrowser> window = helpWindow();
  dialog_.reset();  // HELP_QUIT
  EXPECT_TRUE(window.isNull());
}

TEST_F(Help, MissingHelpFileFailsToLaunchWithAWarningFromEveryWay) {
  helpFiles_ = {folder_.filePath(QStringLiteral("netvell.html"))};
  start();
  for (const Way way : kWays) {
    askForHelp(way);
  }
  EXPECT_EQ(boxes_.shown(), (std::vector<FakeMessageBoxes::Shown>(
                                kWays.size(), FakeMessageBoxes::Shown{"Failed to launch help.", BoxType::Warning})));
  EXPECT_EQ(helpWindow(), nullptr);
}

}  // namespace
}  // namespace netvell::testing
