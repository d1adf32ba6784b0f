/*
 * Checks a just-assigned device in the background. start stops any earlier search, finds the
 * adapter by friendly name and reports what is being looked for. On the job's thread it opens that
 * adapter's segment, verifies that the device moved, and appends the result to the history. It
 * then posts the result line back to the window. A search counter, bumped by every stop and start,
 * keeps late results of an older search from being reported.
 */
#include "app-windows/assign_verification.h"

#include <algorithm>

#include "app/adapter_choices.h"
#include "commission/address_range.h"
#include "commission/run_history.h"
#include "commission/verification.h"
#include "frontend/verification_line.h"

namespace netvell {

AssignVerification::AssignVerification(const CommissionPorts& ports, MessageBoxes& boxes, Say say)
    : ports_(ports), boxes_(boxes), say_(std::move(say)) {}

void AssignVerification::stop() {
  // Bumping search_ before stopping makes any result the old job has already posted fail the
  // comparison in the posted task.
  ++search_;
  job_.stop();
}

void AssignVerification::start(const AssignmentFacts& facts, const std::string& run) {
  stop();
  const int search = ++search_;
  // A missing or unreadable foundAt address gives 0 as the address the device was found at.
  const frontend::LookedFor device{*facts.mac,
                                   commission::readDottedAddress(facts.foundAt.value_or("")).value_or(0),
                                   facts.ip, ports_.limits.verifyBound};
  const std::vector<AdapterChoice> adapters = offeredAdapters(ports_.tables);
  const auto adapter = std::find_if(adapters.begin(), adapters.end(),
                                    [&facts](const AdapterChoice& a) { return a.friendlyName == facts.adapterName; });
  say_(frontend::lookingForText(device));
  const std::optional<AdapterChoice> choice =
      adapter == adapters.end() ? std::nullopt : std::optional<AdapterChoice>(*adapter);
  job_.start(
      [this, device, choice, run, search](std::stop_token stop) {
        // This is the outcome kept when the adapter is no longer offered. It is still written to
        // the history as is.
        commission::RowOutcome outcome{commission::RowStatus::Written, {}, {}, "not verified: the adapter is gone"};
        if (choice) {
          const SegmentOpening opening = ports_.openSegment(*choice);
          if (opening.end == SegmentEnd::Opened) {
            outcome = commission::verifyMoves(opening.segment->field(), ports_.clock, {{device.mac, device.from, device.to}},
                                              {ports_.limits.verifyBound, ports_.limits.verifyRound}, stop)[0];
          } else {
            outcome.detail = "not verified: " + opening.detail;
          }
        }
        // The history gets one verification record whether or not the device could be checked.
        const std::optional<std::string> problem = ports_.history.appendVerifications(
            {commission::historyVerificationNow(ports_.context, run, device.mac, commission::verificationWord(outcome.status))});
        job_.post([this, device, outcome, problem, search] {
          // A stale search says nothing, but a history problem is still shown.
          if (search == search_) say_(frontend::verificationLineText(device, outcome));
          if (problem) boxes_.show("The history could not be written: " + *problem, BoxType::Warning);
        });
      },
      [] {});
}

}  // namespace netvell
