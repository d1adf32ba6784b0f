/*
 * Chooses the network adapter for terminal commands, optionally by a friendly name given in
 * advance, and fills the Assign form from the request.
 */
#include "tools/cli/terminal_assign_dialog.h"

#include "link/terminal_text.h"
#include "tools/cli/named_adapter_question.h"

namespace netvell::cli {

int chooseAdapterOnTerminal(const std::string& friendlyName,
                            std::vector<AdapterCandidate>& adapters, ChoicePorts choice,
                            std::ostream& err) {
  // Without a name, the choice asks through the caller's own question port.
  if (friendlyName.empty()) return ChooseAdapter(adapters, choice);
  NamedAdapterQuestion named(friendlyName);
  // Keeps the caller's tables, error texts and boxes, and answers only the adapter question.
  const int index =
      ChooseAdapter(adapters, {choice.tables, choice.errorText, choice.boxes, named});
  // A failed choice is reported here only when no offered adapter had the name; other failures are
  // left to ChooseAdapter.
  if (index < 0 && !named.offered()) {
    err << "netvell-cli: the adapter choice offered no adapter named '" << terminalText(friendlyName)
        << "' (see: netvell-cli adapters)\n";
  }
  return index;
}

AssignForm TerminalAssignDialog::readForm() {
  AssignForm form;
  form.deviceModel = request_.model;
  form.macOctets = request_.macOctets;
  form.newIp = request_.ip.value;
  form.newNetmask = request_.mask.value;
  form.newGateway = request_.gateway.value;
  form.newIpText = request_.ip.text;
  return form;
}

int TerminalAssignDialog::chooseAdapter() {
  return chooseAdapterOnTerminal(request_.adapter, adapters_, choice_, err_);
}

}  // namespace netvell::cli
