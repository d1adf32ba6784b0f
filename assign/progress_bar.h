#pragma once

namespace netvell {

// The main window's progress bar, range 0 to 100. setPosition may be called from any thread
// and returns once the bar shows the position.
class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  virtual void setPosition(int position) = 0;
};

}  // namespace netvell
