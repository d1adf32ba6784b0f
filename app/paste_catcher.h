#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QPoint;

namespace netvell {

// Offers text pasted into a line edit to `take` first, whichever way it is pasted: the paste
// keys, the context menu's Paste and the middle button (the X selection). When `take` returns
// true the paste is done; otherwise the line edit pastes as it always does. Lives on the GUI
// thread as a child of its line edit.
class PasteCatcher final : public QObject {
 public:
  using Taker = std::function<bool(const QString&)>;

  PasteCatcher(QLineEdit* edit, Taker take);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showMenu(const QPoint& globalPosition);

  QLineEdit* edit_;
  Taker take_;
};

}  // namespace netvell
