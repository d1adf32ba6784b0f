#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <thread>

#include "app/qt_message_boxes.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

// Time that stands still in sleepFor until the test lets it go on.
class GatedClock final : public Clock {
 public:
  TimePoint now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleepFor(std::chrono::milliseconds duration) override {
    std::unique_lock lock(mutex_);
    sleeping_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    now_ += duration;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool waitUntilSleeping() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [this] { return sleeping_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  TimePoint now_{std::chrono::hours(1)};
  bool sleeping_ = false;
  bool open_ = false;
};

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
  std::atomic<bool> calling{false};
  std::atomic<int> answer{0};
  std::thread worker([&] {
    calling = true;
    answer = boxes.show("Use this adapter?", BoxType::Question);
  });
  while (!calling) {
    std::this_thread::yield();
  }
  std::this_thread::sleep_for(50ms);  // let the worker post its box and wait
  gate->close();
  worker.join();
  EXPECT_EQ(answer.load(), kIdNo);
  EXPECT_EQ(boxes.show("Device Not Found!", BoxType::Warning), kIdOk);  // closed: at once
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
  GatedClock workerClock;
  JoinableLauncher launcher(WorkerPorts{shared_, workerBoxes, workerClock});
  workerLauncher_ = &launcher;
  boxes_.answer({kIdYes});
  start();
  control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar K-3320-11"));
  QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);
  ASSERT_TRUE(workerClock.waitUntilSleeping());

  if (GetParam().inBox) {
    workerClock.open();  // no device answered: the worker posts "Device Not Found!" and waits
    std::this_thread::sleep_for(50ms);
  }
  // What the program does when the window closes: the modal run ends, the window is
  // destroyed, the gate closes.
  dialog_->close();
  EXPECT_EQ(dialog_->result(), 2);
  dialog_.reset();
  gate_->close();
  workerClock.open();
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
