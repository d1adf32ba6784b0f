#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialog_ports.h"
#include "app/gui_gate.h"
#include "app/netvell_dlg.h"
#include "app/qt_notification_window.h"
#include "app/qt_progress_bar.h"
#include "app/qt_status_line.h"
#include "link/net/address_text.h"
#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_reachability_probe.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/fake_user.h"

namespace netvell::testing {

using namespace std::chrono_literals;

// Processes events until `done` holds; false when `timeout` passed first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);

// Runs `act` on the first visible window of type T as soon as one shows, also from inside a
// modal run that the test started; fails the test if none shows within five seconds.
template <typename T>
void whenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, act] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* found = dynamic_cast<T*>(window); found != nullptr && found->isVisible()) {
        timer->stop();
        timer->deleteLater();
        act(found);
        return;
      }
    }
    if (++*waited > 1000) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no window of the awaited kind showed";
    }
  });
  timer->start();
}

// Keeps the jobs handed to it instead of starting workers.
class RecordingLauncher final : public WorkerLauncher {
 public:
  std::vector<SetupJob> jobs;
  bool start(const SetupJob& job, RunHolds) override {
    jobs.push_back(job);
    return true;
  }
};

// The keyword "pelican", hashed once for all tests.
const AdvancedKeyword& testKeyword();

// The main dialog over fakes: its own XportManager (made at the first exchange, in a
// temporary working folder that may hold a Netvell.config), fake boxes, probe, tables and
// worker launcher, and the Qt ports over a gate of its own.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes Netvell.config into the working folder.
  void writeConfiguration(const std::string& text);
  // Makes the dialog and starts it as the program does, without waiting for it to close.
  CNETVELLDlg& start();
  CNETVELLDlg& dialog() { return *dialog_; }

  template <typename T>
  T* control(int id) {
    return dynamic_cast<T*>(dialog_->GetDlgItem(id));
  }
  // The texts of the boxes shown so far.
  std::vector<std::string> boxTexts() const;
  // One adapter in the tables, offered in the adapter question.
  void listAdapter();

  QTemporaryDir folder_;
  QString previousFolder_;
  FakeSocketLayer sockets_;
  FakeClock clock_;
  FakeInterfaceTables tables_;
  FakeErrorText errorText_;
  std::unique_ptr<XportManager> manager_;
  SharedValues shared_;
  FakeMessageBoxes boxes_;
  FakeReachabilityProbe probe_;
  RecordingLauncher launcher_;
  WorkerLauncher* workerLauncher_ = &launcher_;  // what the dialog starts workers with
  frontend::VerifyingLog* verifyingLog_ = nullptr;  // what hands the dialog assignments to verify
  FakeAdapterLocks adapterLocks_;
  std::shared_ptr<GuiGate> gate_;
  std::unique_ptr<QtNotificationWindow> notifications_;
  std::unique_ptr<QtProgressBar> progress_;
  std::unique_ptr<QtStatusLine> statusLine_;
  QStringList helpFiles_;
  // The setting in force, read at each Advanced Mode command; a test may replace it.
  std::function<AdvancedKeyword()> keyword_ = [] { return testKeyword(); };
  // What Help > Check network… reads and probes: nothing, unless a test hands in its own.
  NetworkCheckPorts networkCheck_{
      [] { return netcheck::NetworkFacts{}; },
      [](const std::string& adapter, std::stop_token) {
        return netcheck::SegmentProbeResult{netcheck::SegmentProbeOutcome::QueryFailed, adapter, {}, "no probe here", {}, 0, {}};
      }};
  std::unique_ptr<CNETVELLDlg> dialog_;
};

}  // namespace netvell::testing
