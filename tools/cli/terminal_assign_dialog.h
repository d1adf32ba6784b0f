#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "adapters/choose_adapter.h"
#include "assign/assign_command.h"
#include "tools/cli/cli_arguments.h"

namespace netvell::cli {

// The adapter choice on a terminal. With a friendly name, the adapter of that name is
// confirmed without asking anyone (every other one is declined); without one, the questions
// go to `choice.question`. `adapters` and the result are what ChooseAdapter gives.
int chooseAdapterOnTerminal(const std::string& friendlyName,
                            std::vector<AdapterCandidate>& adapters, ChoicePorts choice,
                            std::ostream& err);

// The main window as the Assign command sees it, on a terminal: the form comes from the
// command line, the adapter choice from chooseAdapterOnTerminal, progress goes to `progress`.
class TerminalAssignDialog final : public AssignDialog {
 public:
  TerminalAssignDialog(const AssignRequest& request, ChoicePorts choice, ProgressBar& progress,
                       std::ostream& err)
      : request_(request), choice_(choice), progress_(progress), err_(err) {}

  AssignForm readForm() override;
  // The terminal shows no device list, so the class is not kept.
  void setDeviceClass(int) override {}
  int chooseAdapter() override;
  const std::vector<AdapterCandidate>& adapters() const override { return adapters_; }
  void setProgress(int position) override { progress_.setPosition(position); }

 private:
  const AssignRequest& request_;
  ChoicePorts choice_;
  ProgressBar& progress_;
  std::ostream& err_;
  std::vector<AdapterCandidate> adapters_;
};

}  // namespace netvell::cli
