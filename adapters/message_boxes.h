#pragma once

#include <string>

namespace netvell {

// The kinds of message box the program shows; the caption is always the application name.
enum class BoxType {
  Warning,      // exclamation icon, OK
  Information,  // information icon, OK
  Question,     // question icon, Yes and No
  Plain,        // OK without an icon
};

// The buttons a box answers with.
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a modal message box and returns the button pressed. May be called from any thread;
// the call returns when the user has closed the box.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual int show(const std::string& text, BoxType type) = 0;
};

}  // namespace netvell
