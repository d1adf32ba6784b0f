#include "app/qt_progress_bar.h"

namespace netvell {

void QtProgressBar::setPosition(int position) {
  gate_->call(
      [this, position] {
        if (bar_ != nullptr) {
          bar_->setValue(position);
          // Shown at once, also while the dialog thread pauses.
          bar_->repaint();
        }
        return 0;
      },
      0);
}

}  // namespace netvell
