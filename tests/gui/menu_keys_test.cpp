// The keyboard's ways through the windows: the menu bar's mnemonics and F10, F1 in each window
// opening its own help page, and the model lists in one order.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include "app/history_window.h"
#include "app/network_check_dlg.h"
#include "app/resource_ids.h"
#include "tests/gui/work_fixture.h"

namespace netvell::testing {
namespace {

// Adds helpers on top of WorkTest for the open popup, the visible help browser, and the dialog's
// descendant widgets of a given type.
class MenuKeys : public WorkTest {
 protected:
  void SetUp() override {
    WorkTest::SetUp();
    // Help is read from the built help source, so F1 opens pages from that one file.
    helpFiles_ = {QStringLiteral(NETVELL_HELP_SOURCE)};
  }
  static QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // Returns the first visible top-level QTextBrowser, or null when no help window is showing.
  static QTextBrowser* helpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* browser = dynamic_cast<QTextBrowser*>(window); browser != nullptr && browser->isVisible()) return browser;
    }
    return nullptr;
  }
  template <typename T>
  T* child() {
    // Takes the first descendant of the dialog that casts to T, which is how the history and
    // network-check windows are found after they open.
    for (QWidget* widget : dialog().findChildren<QWidget*>()) {
      if (auto* found = dynamic_cast<T*>(widget); found != nullptr) return found;
    }
    return nullptr;
  }
  // Presses F1 in `window` once it is the active window (the offscreen platform leaves the first
  // window active unless told).
  static void pressF1In(QWidget* window) {
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(waitUntil([window] { return QApplication::activeWindow() == window; }));
    // F1 goes to the focus widget, or to the window itself when nothing in it has focus.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window, Qt::Key_F1);
  }
};

TEST_F(MenuKeys, AltPAndF10OpenTheProgramMenu) {
  startWithCommissioning();
  dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  // The Program menu is the menu bar's first action.
  QMenu* program = dialog().findChild<QMenuBar*>()->actions().at(0)->menu();

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(waitUntil([&] { return openPopup() == program; }));
  // The popup is closed and confirmed gone, so the F10 check starts from no open menu.
  QTest::keyClick(program, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return openPopup() == nullptr; }));

  // The dialog is activated again so that F10 reaches it.
  dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  ASSERT_TRUE(waitUntil([&] { return openPopup() == program; }));
  // The item's mnemonic chooses it: H opens the history.
  QTest::keyClick(program, Qt::Key_H);
  EXPECT_TRUE(waitUntil([&] { return child<HistoryWindow>() != nullptr && child<HistoryWindow>()->isVisible(); }));
}

TEST_F(MenuKeys, F1InEachWindowOpensItsOwnPageWithItsPicture) {
  startWithCommissioning();
  struct Window {
    const char* name;
    std::function<QWidget*()> open;
    std::uint32_t topic;
    const char* heading;
  };
  // Each entry gives how to open the window, the help context id expected as the page's URL
  // fragment, and a heading the page must contain.
  const Window windows[] = {
      {"commissioning", [this] { return static_cast<QWidget*>(&commissioning()); }, ids::kCommissioningHelpContext,
       "Commissioning many devices"},
      {"history",
       [this] {
         dialog().OnHistory();
         return static_cast<QWidget*>(child<HistoryWindow>());
       },
       ids::kHistoryHelpContext, "The history of assignments"},
      {"check network",
       [this] {
         dialog().OnCheckNetwork();
         return static_cast<QWidget*>(child<NetworkCheckDlg>());
       },
       ids::kCheckNetworkHelpContext, "Checking the network"},
  };
  // Picture paths in the help source are resolved against the folder that holds it.
  const QString helpFolder = QFileInfo(QStringLiteral(NETVELL_HELP_SOURCE)).absolutePath();
  for (const Window& window : windows) {
    SCOPED_TRACE(window.name);
    QWidget* opened = window.open();
    ASSERT_NE(opened, nullptr);
    pressF1In(opened);
    QTextBrowser* help = helpWindow();
    ASSERT_NE(help, nullptr);
    // The help page opens at an anchor named by the decimal context id.
    EXPECT_EQ(help->source().fragment(), QString::number(window.topic));
    EXPECT_TRUE(help->toPlainText().contains(QString::fromLatin1(window.heading)));
    // Closing both windows leaves helpWindow() to find only the next browser, and lets the next
    // window be activated.
    help->close();
    opened->close();
  }
  // Every picture the help shows is there beside it.
  QFile file(QStringLiteral(NETVELL_HELP_SOURCE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString source = QString::fromUtf8(file.readAll());
  // Captures the double-quoted src of each img tag in the help source.
  QRegularExpressionMatchIterator pictures = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(source);
  int count = 0;
  while (pictures.hasNext()) {
    const QString picture = pictures.next().captured(1);
    EXPECT_TRUE(QFileInfo::exists(helpFolder + QLatin1Char('/') + picture)) << picture.toStdString();
    ++count;
  }
  // Requiring at least three matches keeps a pattern that matched nothing from passing.
  EXPECT_GE(count, 3);
}

TEST_F(MenuKeys, TheCommissioningModelListIsSortedAsTheMainWindowsList) {
  startWithCommissioning();
  auto* mainList = control<QComboBox>(ids::kDeviceList);
  QStringList mainModels;
  for (int i = 0; i < mainList->count(); ++i) mainModels << mainList->itemText(i);
  // The commissioning model list is found by its object name.
  auto* fillModels = commissioning().findChild<QComboBox*>(QStringLiteral("fillModel"));
  QStringList models;
  // Index 0 is the empty choice and has no match in the main list, so it is skipped.
  for (int i = 1; i < fillModels->count(); ++i) models << fillModels->itemText(i);  // after the empty choice
  // Both lists must hold the same models in the same order.
  EXPECT_EQ(models, mainModels);
}

}  // namespace
}  // namespace netvell::testing
