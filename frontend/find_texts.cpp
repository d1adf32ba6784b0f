/*
 * Builds the Find dialog's rows and sentences from a discovery, and joins the main dialog's status
 * line. The rows and the device count both come from discoveredDevices, so the list and its
 * sentence agree.
 */
#include "frontend/find_texts.h"

#include "commission/address_range.h"
#include "frontend/commission_texts.h"
#include "frontend/plan_sheet.h"
#include "link/mac_text.h"
#include "link/query_and_wait.h"

namespace netvell::frontend {

std::vector<FoundRow> foundRows(const commission::Discovery& discovery) {
  std::vector<FoundRow> rows;
  for (const DiscoveredDevice& device : discoveredDevices(discovery.answers)) {
    // All the addresses one device answered from share a single cell, joined by dottedAddressList.
    rows.push_back({macIdText(device.mac), commission::dottedAddressList(device.addresses)});
  }
  return rows;
}

std::string findPromptText(bool anyAdapter) {
  return anyAdapter ? "Choose the adapter of the device's segment and press Find." : "Network-adapter not found!";
}

std::string findOutcomeText(const commission::Discovery& discovery) {
  // A failed query only says why it was not sent, whatever answers it holds.
  if (discovery.result == commission::FieldResult::Failed) {
    return discoveryNotSent(discovery.detail).text;
  }
  const std::size_t count = discoveredDevices(discovery.answers).size();
  std::string text = "No device answered.";
  if (count == 1) text = "1 device answered: press Use to take it.";
  if (count > 1) text = std::to_string(count) + " devices answered: choose one and press Use.";
  // The note on answers not kept follows the count sentence after a space, even after "No device
  // answered."
  if (discovery.answersNotKept != 0) text += ' ' + answersNotKeptText(discovery.answersNotKept);
  return text;
}

std::string severalAnswersWarning(const DeviceLookup& lookup) { return "Warning: " + otherAnswersText(lookup); }

std::string statusLineText(const std::string& warning, const std::string& verification) {
  // When either part is empty the other stands alone, so the status line never shows a blank line.
  if (warning.empty()) return verification;
  if (verification.empty()) return warning;
  return warning + '\n' + verification;
}

}  // namespace netvell::frontend
