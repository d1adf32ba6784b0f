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
    writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  }
  // The two ways to help: the "&Help" button and the "Help" menu command.
  void askForHelp(bool byButton) {
    if (byButton) {
      QTest::mouseClick(control<QPushButton>(ids::kHelpButton), Qt::LeftButton);
    } else {
      dialog().findChild<QAction*>(QString::number(ids::kMenuHelp))->trigger();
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

TEST_F(Help, ButtonAndMenuOpenTopic131174AndTheWindowClosesWithTheDialog) {
  helpFiles_ = {folder_.filePath(QStringLiteral("missing.html")), QStringLiteral(NETVELL_HELP_SOURCE)};
  start();
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "button" : "menu");
    askForHelp(byButton);
    QTextBrowser* window = helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->source().fragment(), QStringLiteral("131174"));
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("assigning an IP address")));
  }
  EXPECT_TRUE(boxes_.shown().empty());
  QPointer<QTextBrowser> window = helpWindow();
  dialog_.reset();  // HELP_QUIT
  EXPECT_TRUE(window.isNull());
}

TEST_F(Help, MissingHelpFileFailsToLaunchFromButtonAndMenu) {
  helpFiles_ = {folder_.filePath(QStringLiteral("netvell.html"))};
  start();
  askForHelp(true);
  askForHelp(false);
  EXPECT_EQ(boxes_.shown(), (std::vector<FakeMessageBoxes::Shown>(
                                2, FakeMessageBoxes::Shown{"Failed to launch help.", BoxType::Plain})));
  EXPECT_EQ(helpWindow(), nullptr);
}

}  // namespace
}  // namespace netvell::testing
