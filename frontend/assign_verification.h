#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "adapters/message_boxes.h"
#include "assign/assignment_log.h"
#include "commission/address_range.h"
#include "commission/run_history.h"
#include "commission/verification.h"
#include "frontend/adapter_choices.h"
#include "frontend/commission_ports.h"
#include "frontend/verification_line.h"

namespace netvell::frontend {

// After "Settings well done!": looks for the device at its new address on the adapter the
// assignment used, as `assign --verify` does, says the result through `say` and appends the
// verification's line to the history under the assignment's run. The search runs on the
// `Job`'s thread (each program's job type: start, stop, post, running), which holds the
// adapter's lock meanwhile.
//
// Threads: made, started, stopped and destroyed on the GUI thread; `say` is called there.
template <typename Job>
class AssignVerification {
 public:
  using Say = std::function<void(const std::string& text)>;

  AssignVerification(const CommissionPorts& ports, MessageBoxes& boxes, Say say)
      : ports_(ports), boxes_(boxes), say_(std::move(say)) {}

  // Looks for the device of `facts` (delivered, with its MAC-ID and the address it answered
  // from); a search still going is stopped first.
  void start(const AssignmentFacts& facts, const std::string& run) {
    stop();
    const int search = ++search_;
    const LookedFor device{*facts.mac, commission::readDottedAddress(facts.foundAt.value_or("")).value_or(0), facts.ip,
                           ports_.limits.verifyBound};
    const std::vector<AdapterChoice> adapters = offeredAdapters(ports_.tables);
    const auto adapter = std::find_if(adapters.begin(), adapters.end(),
                                      [&facts](const AdapterChoice& a) { return a.friendlyName == facts.adapterName; });
    say_(lookingForText(device));
    const std::optional<AdapterChoice> choice =
        adapter == adapters.end() ? std::nullopt : std::optional<AdapterChoice>(*adapter);
    job_.start(
        [this, device, choice, run, search](std::stop_token stop) {
          const commission::RowOutcome outcome = look(device, choice, stop);
          const std::optional<std::string> problem = ports_.history.appendVerifications({commission::historyVerificationNow(
              ports_.context, run, device.mac, commission::verificationWord(outcome.status))});
          job_.post([this, device, outcome, problem, search] {
            if (search == search_) say_(verificationLineText(device, outcome));
            if (problem) boxes_.show("The history could not be written: " + *problem, BoxType::Warning);
          });
        },
        [] {});
  }

  // Ends a search under way, waiting for its thread: its history line says "off", and the
  // status line is left to whatever comes next.
  void stop() {
    ++search_;
    job_.stop();
  }
  bool running() const { return job_.running(); }
  Job& job() { return job_; }

 private:
  commission::RowOutcome look(const LookedFor& device, const std::optional<AdapterChoice>& choice,
                              std::stop_token stop) {
    commission::RowOutcome outcome{commission::RowStatus::Written, {}, {}, "not verified: the adapter is gone"};
    if (!choice) return outcome;
    const SegmentOpening opening = ports_.openSegment(*choice);
    if (opening.end != SegmentEnd::Opened) {
      outcome.detail = "not verified: " + opening.detail;
      return outcome;
    }
    return commission::verifyMoves(opening.segment->field(), ports_.clock, {{device.mac, device.from, device.to}},
                                   {ports_.limits.verifyBound, ports_.limits.verifyRound}, stop)[0];
  }

  CommissionPorts ports_;
  MessageBoxes& boxes_;
  Say say_;
  int search_ = 0;  // counts starts and stops; a search's words come only while it is current
  Job job_;         // last: stopped before the rest goes
};

}  // namespace netvell::frontend
