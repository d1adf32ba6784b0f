// The main window's record of its assignments: which line says "pending", who gets a delivered
// assignment to verify, and that no line stays "pending" when nobody will verify it.
#include "frontend/verifying_log.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_history_store.h"
#include "tests/fakes/fake_user.h"

namespace netvell::frontend {
namespace {

// Facts for one assignment on LAN 1 with the given worker end; the ip field holds the value that
// the verify callback checks.
AssignmentFacts facts(WorkerEnd end) {
  return {"LAN 1", "192.168.72.10", "Velmar R-2210-11", MacId{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, "169.254.7.9",
          0xC0A848DF, 0xFFFFFF00, 0xC0A848FE, end};
}

// A run context whose clock always returns the same instant, so history entries do not vary from
// one test run to the next.
const commission::RunContext kContext{"ada", "bench", [] {
                                        return std::chrono::sys_days{std::chrono::December / 17 / 2026} +
                                               std::chrono::hours(8);
                                      }};

TEST(VerifyingLog, ADeliveredAssignmentIsHandedOverOrItsLineSaysNoVerificationFollows) {
  enum class Window { NotVerifying, Verifies, Gone, StoppedMeanwhile };
  struct Row {
    const char* name;
    Window window;
    WorkerEnd end;
    bool handedOver;
    const char* verification;  // of the entry, once its lines are merged
  };
  for (const Row& row : {
           Row{"not verifying", Window::NotVerifying, WorkerEnd::Delivered, false, "off"},
           Row{"verifying a device not found", Window::Verifies, WorkerEnd::DeviceNotFound, false, "off"},
           Row{"verified", Window::Verifies, WorkerEnd::Delivered, true, "pending"},
           Row{"window gone", Window::Gone, WorkerEnd::Delivered, false, "off"},
           Row{"stopped verifying meanwhile", Window::StoppedMeanwhile, WorkerEnd::Delivered, true, "off"},
       }) {
    SCOPED_TRACE(row.name);
    testing::FakeHistoryStore store;
    testing::FakeMessageBoxes boxes;
    std::vector<std::function<void()>> handed;
    // The first argument hands a task to the window. Returning false, as when the window is gone,
    // drops the task, and the entry's verification must then read off.
    VerifyingLog log(
        [&](std::function<void()> task) {
          if (row.window == Window::Gone) return false;
          handed.push_back(std::move(task));
          return true;
        },
        store, kContext, "netvell", boxes);
    std::vector<std::string> verified;  // the runs given to verify
    // Without setVerify the log has nobody to verify with and hands nothing over.
    if (row.window != Window::NotVerifying) {
      log.setVerify([&](const AssignmentFacts& given, const std::string& run) {
        EXPECT_EQ(given.ip, 0xC0A848DFu);
        verified.push_back(run);
      });
    }
    log.record(facts(row.end));
    EXPECT_EQ(handed.size(), row.handedOver ? 1u : 0u);
    // Clearing verify after the handover but before the task runs means the task finds nobody to
    // verify, and the entry must not stay pending.
    if (row.window == Window::StoppedMeanwhile) log.setVerify({});
    // The tasks run only after record has returned.
    for (const std::function<void()>& task : handed) task();

    const commission::HistoryFile history = store.read();
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_EQ(history.entries[0].verification, row.verification);
    // The callback is reached only when a window verifies and took the task, and it receives the
    // run of the single history entry.
    EXPECT_EQ(verified, row.window == Window::Verifies && row.handedOver
                            ? std::vector<std::string>{history.entries[0].run}
                            : std::vector<std::string>{});
    // None of the cases shows a message box.
    EXPECT_TRUE(boxes.shown().empty());
  }
}

}  // namespace
}  // namespace netvell::frontend
