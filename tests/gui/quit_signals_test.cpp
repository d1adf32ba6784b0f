// SIGTERM, SIGINT and SIGHUP close the program as its window's close box does.
#include "app/linux_quit_signals.h"

#include <QDialog>
#include <QMessageBox>
#include <csignal>
#include <thread>

#include "app/qt_message_boxes.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

void ignoreSignal(int) {}

// Each signal reaches the handler on the GUI thread, from the event loop; the handlers that
// were there before come back afterwards.
TEST(QuitSignalsTest, EachSignalReachesTheHandlerOnTheGuiThreadAndTheOldHandlersComeBack) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction before {};
    before.sa_handler = ignoreSignal;
    sigemptyset(&before.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(signal, &before, &saved), 0);
    {
      std::vector<int> received;
      std::thread::id thread;
      const QuitSignals quitSignals([&](int number) {
        received.push_back(number);
        thread = std::this_thread::get_id();
      });
      ASSERT_EQ(std::raise(signal), 0);
      EXPECT_TRUE(received.empty()) << "the handler only writes to the pipe";
      ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
      EXPECT_EQ(received, std::vector<int>{signal});
      EXPECT_EQ(thread, std::this_thread::get_id());
    }
    struct sigaction after {};
    ASSERT_EQ(sigaction(signal, &saved, &after), 0);
    EXPECT_EQ(after.sa_handler, ignoreSignal);
  }
}

class QuitSignalCloseTest : public DialogTest {};

// A signal while a box runs over the window: the box is answered as Esc would, no box shows
// after it, and the window closes as its close box closes it.
TEST_F(QuitSignalCloseTest, TheWindowClosesAlsoUnderABoxAndNoBoxShowsAfter) {
  start();
  QtMessageBoxes boxes(gate_, QStringLiteral("netvell"));
  const QuitSignals quitSignals([this](int) { closeOnQuitSignal(*dialog_, *gate_); });
  std::vector<int> answers;
  QTimer::singleShot(0, [&] {
    answers.push_back(boxes.show("Do you want to use this network-adapter?", BoxType::Question));
    answers.push_back(boxes.show("Settings well done!", BoxType::Plain));
  });
  whenShown<QMessageBox>([](QMessageBox*) { std::raise(SIGTERM); });
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<int>{kIdNo, kIdOk}));
  EXPECT_TRUE(gate_->closed()) << "the second box was answered without showing";
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A signal during start-up, before the window shows (a box about the configuration file can
// come first): the window closes as soon as it runs.
TEST(QuitSignalsTest, AWindowNotShownYetClosesAsSoonAsItShows) {
  GuiGate gate;
  QDialog window;
  closeOnQuitSignal(window, gate);
  window.show();
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace netvell::testing
