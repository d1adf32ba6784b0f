#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "app/linux_quit_signals.h"
#include "app/qt_message_boxes.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

// Runs the event loop until a message box is on screen, then runs `whileShown` inside the
// box's own loop. A box on screen means its caller waits for the GUI. False when none came.
bool whileABoxIsShown(const std::function<void(QMessageBox&)>& whileShown) {
  bool ran = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (ran || box == nullptr || !box->isVisible()) return;
    ran = true;
    poll.stop();
    whileShown(*box);
  });
  poll.start(5);
  const auto deadline = std::chrono::steady_clock::now() + 20s;  // only reached when something hangs
  while (!ran && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return ran;
}

// Boxes that record each answer the program's boxes gave.
class AnswerLog final : public MessageBoxes {
 public:
  explicit AnswerLog(MessageBoxes& real) : real_(real) {}
  int show(const std::string& text, BoxType type) override {
    const int answer = real_.show(text, type);
    std::lock_guard lock(mutex_);
    answers_.emplace_back(text, answer);
    return answer;
  }
  std::vector<std::pair<std::string, int>> answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  MessageBoxes& real_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, int>> answers_;
};

// Starts the worker on a thread the test can join, so that the fakes outlive it.
class JoinableLauncher final : public WorkerLauncher {
 public:
  explicit JoinableLauncher(WorkerPorts ports) : ports_(ports) {}
  ~JoinableLauncher() override { join(); }
  bool start(const SetupJob& job, RunHolds holds) override {
    thread_ = std::thread(WorkerRun(job, ports_, std::move(holds)));
    return true;
  }
  void join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  WorkerPorts ports_;
  std::thread thread_;
};

TEST(GuiGateTest, ClosingReleasesAWaitingCallerAndDropsItsBox) {
  auto gate = std::make_shared<GuiGate>();
  QtMessageBoxes boxes(gate, QStringLiteral("netvell"));
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = boxes.show("Use this adapter?", BoxType::Question); });
  bool released = false;
  ASSERT_TRUE(whileABoxIsShown([&](QMessageBox& box) {
    gate->close();
    worker.join();  // answered while its box is still up
    released = true;
    box.close();
  }));
  if (worker.joinable()) worker.join();
  EXPECT_TRUE(released);
  EXPECT_EQ(answer.load(), kIdNo);
  EXPECT_EQ(boxes.show("Device Not Found!", BoxType::Warning), kIdOk);  // closed: at once
  bool ranAfterClose = false;
  gate->post([&ranAfterClose] { ranAfterClose = true; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(ranAfterClose);  // queued tasks are dropped
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

struct Moment {
  const char* name;
  bool inBox;  // the worker already waits for its box when the window closes
};

class WindowClosedUnderAWorker : public DialogTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(WindowClosedUnderAWorker, EndsCleanly) {
  writeConfiguration("NEWIP;10.1.2.50\nNEWnetmask;255.255.255.0\nNEWgateway;10.1.2.1\n");
  listAdapter();
  QtMessageBoxes programBoxes(gate_, QStringLiteral("netvell"));
  AnswerLog workerBoxes(programBoxes);
  FakeClock workerClock;
  workerClock.holdSleeps();
  JoinableLauncher launcher(WorkerPorts{shared_, workerBoxes, workerClock});
  workerLauncher_ = &launcher;
  boxes_.answer({kIdYes});
  start();
  control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar K-3320-11"));
  QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);
  ASSERT_TRUE(workerClock.waitForSleepers(1));

  if (GetParam().inBox) {
    workerClock.letEveryoneGo();  // no device answered: the worker shows "Device Not Found!"
    // A window-modal box blocks the close box: a quit signal closes the window under it.
    bool boxUp = false;
    ASSERT_TRUE(whileABoxIsShown([&](QMessageBox& box) {
      boxUp = box.text() == QStringLiteral("Device Not Found!");
      closeOnQuitSignal(*dialog_, *gate_);
    }));
    EXPECT_TRUE(boxUp);
  } else {
    dialog_->close();  // the worker still sleeps: it has shown nothing yet
  }
  // What the program does when the window closes: the modal run ends, the window is
  // destroyed, the gate closes.
  EXPECT_EQ(dialog_->result(), 2);
  dialog_.reset();
  gate_->close();
  workerClock.letEveryoneGo();
  launcher.join();  // would hang if the worker waited for the GUI that has gone

  EXPECT_EQ(workerBoxes.answers(),
            (std::vector<std::pair<std::string, int>>{{"Device Not Found!", kIdOk}}));
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no box after the window went
}

INSTANTIATE_TEST_SUITE_P(Moments, WindowClosedUnderAWorker,
                         ::testing::Values(Moment{"WhileItWaitsForReplies", false},
                                           Moment{"WhileItsBoxWaitsForTheGui", true}),
                         [](const ::testing::TestParamInfo<Moment>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace netvell::testing
