#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace netvell::commission {

// Who runs the program, on which computer, and the calendar time its history lines and run
// ids carry. A front end fills it once (linuxRunContext, windowsRunContext) and passes it down
// to all that writes history or names a run; tests fill their own. Read from any thread.
struct RunContext {
  std::string user;  // the real user's account name, else (Linux) the uid as a number
  std::string host;  // the computer's name; empty when it has none
  std::function<std::chrono::system_clock::time_point()> now;  // the calendar clock; any thread
};

}  // namespace netvell::commission
