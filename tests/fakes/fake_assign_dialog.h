#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "assign/assign_command.h"

namespace netvell::testing {

// The main window as the Assign command sees it: a form set by the test, and an adapter
// choice that offers `offered` and answers `choice`, or, when `chooser` is set, builds the
// list and answers as `chooser` does. `onChoose` runs at the end of each choice.
class FakeAssignDialog final : public AssignDialog {
 public:
  explicit FakeAssignDialog(ProgressBar& bar) : bar_(bar) {}

  AssignForm readForm() override { return form; }
  void setDeviceClass(int value) override { deviceClass = value; }
  int chooseAdapter() override {
    ++chooseCalls;
    int index = choice;
    if (chooser) {
      index = chooser(m_adapters);
    } else {
      m_adapters = offered;
    }
    if (onChoose) onChoose();
    return index;
  }
  const std::vector<AdapterCandidate>& adapters() const override { return m_adapters; }
  void setProgress(int position) override { bar_.setPosition(position); }

  AssignForm form;
  std::vector<AdapterCandidate> offered;
  int choice = 0;
  std::function<int(std::vector<AdapterCandidate>& adapters)> chooser;
  std::function<void()> onChoose;
  std::optional<int> deviceClass;
  int chooseCalls = 0;

 private:
  ProgressBar& bar_;
  std::vector<AdapterCandidate> m_adapters;
};

}  // namespace netvell::testing
