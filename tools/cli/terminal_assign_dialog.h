#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "adapters/choose_adapter.h"
#include "assign/assign_command.h"
#include "tools/cli/cli_arguments.h"

namespace netvell::cli {

// The adapter choice on a terminal. With a friendly name, the adapter of that name is
// confirmed without asking anyone (every other question is answered No); without one, the
// questions go to `choice.boxes`. `m_adapters` and the result are what ChooseAdapter gives.
int chooseAdapterOnTerminal(const std::string& friendlyName,
                            std::vector<AdapterCandidate>& m_adapters, ChoicePorts choice,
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
  const std::vector<AdapterCandidate>& adapters() const override { return m_adapters; }
  void setProgress(int position) override { progress_.setPosition(position); }

 private:
  const AssignRequest& request_;
  ChoicePorts choice_;
  ProgressBar& progress_;
  std::ostream& err_;
  std::vector<AdapterCandidate> m_adapters;
};

}  // namespace netvell::cli
