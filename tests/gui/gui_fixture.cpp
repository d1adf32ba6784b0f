/*
 * Implements the dialog fixture's helpers and lifecycle. Each test runs in its own temporary
 * folder: SetUp makes it the working folder and TearDown restores the previous one. A fresh gate
 * feeds the Qt notification, progress and status-line ports. start() builds the dialog's ports
 * from the fixture's fakes and shows the dialog, and waitUntil lets background work finish by
 * pumping events.
 */
#include "tests/gui/gui_fixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace netvell::testing {

// The condition is checked before the clock, so one that already holds returns true at once.
// Between checks, events are processed for up to 10 ms and then the thread sleeps 1 ms, so the
// wait can overrun timeout by about one round.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout.count()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(1);
  }
  return true;
}

const AdvancedKeyword& testKeyword() {
  // The hash is computed once, on first use, and the same keyword is shared by every test in the
  // process.
  static const AdvancedKeyword keyword = [] {
    std::string plain = "pelican";
    return AdvancedKeyword(AdvancedKeyword::hashFor(plain));
  }();
  return keyword;
}

void DialogTest::SetUp() {
  ASSERT_TRUE(folder_.isValid());
  previousFolder_ = QDir::currentPath();
  QDir::setCurrent(folder_.path());
  gate_ = std::make_shared<GuiGate>();
  notifications_ = std::make_unique<QtNotificationWindow>(gate_);
  progress_ = std::make_unique<QtProgressBar>(gate_);
  statusLine_ = std::make_unique<QtStatusLine>(gate_);
}

void DialogTest::TearDown() {
  // The dialog is destroyed before the gate is closed and before the working folder is switched
  // back.
  dialog_.reset();
  gate_->close();
  QDir::setCurrent(previousFolder_);
}

void DialogTest::writeConfiguration(const std::string& text) {
  // The file goes into the folder SetUp made current. QFile closes it when it leaves scope, so its
  // contents are written before start() runs.
  QFile file(folder_.filePath(QStringLiteral("Netvell.config")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

CNETVELLDlg& DialogTest::start() {
  DialogPorts ports{shared_,
                    boxes_,
                    probe_,
                    *workerLauncher_,
                    adapterLocks_,
                    tables_,
                    errorText_,
                    sockets_,
                    [this]() -> XportManager& {
                      // The manager is made only on the first request and the same one is returned
                      // after that, so manager_ stays null until the dialog first asks for it.
                      if (!manager_) {
                        manager_ = std::make_unique<XportManager>(
                            LinkPorts{sockets_, clock_, tables_, errorText_});
                      }
                      return *manager_;
                    },
                    *notifications_,
                    *progress_,
                    *statusLine_,
                    [this] { return keyword_(); },
                    helpFiles_,
                    networkCheck_,
                    verifyingLog_};
  dialog_ = std::make_unique<CNETVELLDlg>(std::move(ports));
  // The gate is given the main window before Create() shows it.
  gate_->setMainWindow(dialog_.get());
  dialog_->Create();
  // A window that never becomes active fails the test, but start() still returns the dialog.
  EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  return *dialog_;
}

std::vector<std::string> DialogTest::boxTexts() const {
  std::vector<std::string> texts;
  for (const auto& shown : boxes_.shown()) {
    texts.push_back(shown.text);
  }
  return texts;
}

void DialogTest::listAdapter() {
  tables_.list({.systemName = "eth-test", .friendlyName = "LAN 1", .address = "10.1.2.3",
                .mask = "255.255.255.0", .gateway = "10.1.2.1"});
}

}  // namespace netvell::testing
