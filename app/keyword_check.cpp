#include "app/keyword_check.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace netvell {

namespace {

// How often the waiting GUI thread looks whether the check is done: short beside the hash's
// time, long enough to cost nothing.
constexpr std::chrono::milliseconds kLookEvery{10};

}  // namespace

bool checkKeywordWhileWaiting(const AdvancedKeyword& setting, std::string& typed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool accepted = false;
  std::atomic<bool> done{false};
  // The checking thread only reads the setting and `typed`, writes `accepted`, then sets `done`
  // (release); the GUI thread reads `accepted` after seeing `done` and joining the thread. No Qt
  // object is touched from the checking thread.
  std::jthread checking([&] {
    accepted = setting.matches(typed);
    done.store(true, std::memory_order_release);
  });
  QEventLoop waiting;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &waiting, [&] {
    if (done.load(std::memory_order_acquire)) {
      waiting.quit();
    }
  });
  look.start(kLookEvery);
  waiting.exec(QEventLoop::ExcludeUserInputEvents);
  checking.join();
  QApplication::restoreOverrideCursor();
  return accepted;
}

}  // namespace netvell
