#include "app/keyword_check.h"

#include <QApplication>
#include <QEventLoop>
#include <thread>

namespace netvell {

bool checkKeywordWhileWaiting(const AdvancedKeyword& setting, std::string& typed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop waiting;
  bool accepted = false;
  // The checking thread only reads the setting and `typed`, writes `accepted`, and then posts
  // the end of the wait; the GUI thread reads `accepted` after joining it.
  std::jthread checking([&] {
    accepted = setting.matches(typed);
    QMetaObject::invokeMethod(&waiting, [&waiting] { waiting.quit(); }, Qt::QueuedConnection);
  });
  waiting.exec(QEventLoop::ExcludeUserInputEvents);
  checking.join();
  QApplication::restoreOverrideCursor();
  return accepted;
}

}  // namespace netvell
