/*
 * Confirms that devices sent new settings came back at their new addresses. It repeats discovery
 * rounds on the field until each move is settled, the bound passes, a query fails or a stop is
 * asked for. Each round's answers are first grouped per move, then every unsettled move is judged
 * on that round alone and its per-move flags are updated. A pass after the loop turns those flags
 * into a final status and detail for each move that was not confirmed.
 */
#include "commission/verification.h"

#include <algorithm>
#include <optional>

#include "commission/address_range.h"

namespace netvell::commission {

namespace {

// Rounds to the nearest tenth of a second and drops a zero tenth: 15000 ms gives "15 s", 1250 ms
// gives "1.3 s" and 1240 ms gives "1.2 s".
std::string secondsText(std::chrono::milliseconds duration) {
  const auto tenths = (duration.count() + 50) / 100;
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

std::vector<RowOutcome> verifyMoves(DeviceField& field, Clock& clock, const std::vector<Move>& moves,
                                    VerifyLimits limits, std::stop_token stop,
                                    const std::function<void(std::size_t)>& confirmed) {
  std::vector<RowOutcome> outcomes(moves.size());
  // The last address, in arrival order, from which a move's MAC-ID answered in a round without its
  // new address.
  std::vector<std::optional<std::uint32_t>> answeredElsewhere(moves.size());
  // For a device that keeps its address: whether a round passed without its answer, and
  // whether it answered there without such a round before.
  std::vector<bool> wentQuiet(moves.size(), false);
  std::vector<bool> answeredUnrestarted(moves.size(), false);
  // Every address of the round in which a move's MAC-ID answered from its new address and from
  // another: more than one host claims it, so no answer of it confirms anything any more.
  std::vector<std::vector<std::uint32_t>> claimedFrom(moves.size());
  // Counts unsettled moves. A move leaves the count when it is confirmed or claimed by several
  // hosts, and the loop ends at zero.
  std::size_t waiting = moves.size();
  std::optional<std::string> queryFailure;
  const Clock::TimePoint deadline = clock.now() + limits.bound;
  // Kept at no less than 1 ms, so the division below never divides by zero.
  const std::chrono::milliseconds round = std::max(limits.round, std::chrono::milliseconds(1));
  // Bounded in count too, should the field's time not move.
  const std::int64_t rounds = limits.bound / round + 1;
  for (std::int64_t done = 0; done < rounds && waiting > 0 && !stop.stop_requested(); ++done) {
    const Clock::TimePoint now = clock.now();
    if (now >= deadline) break;
    // The last round is cut to the time left, so discovery never runs past the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    const Discovery discovery = field.discover(std::min(round, left));
    // A failed query ends all rounds, and its detail goes to every unsettled move.
    if (discovery.result == FieldResult::Failed) {
      queryFailure = discovery.detail;
      break;
    }
    // The round is judged as a whole: each move's addresses, each once, in arrival order.
    std::vector<std::vector<std::uint32_t>> heard(moves.size());
    for (const FieldAnswer& answer : discovery.answers) {
      for (std::size_t i = 0; i < moves.size(); ++i) {
        // A MAC-ID shared by several moves is heard for each of them.
        if (moves[i].mac != answer.mac) continue;
        if (std::find(heard[i].begin(), heard[i].end(), answer.address) == heard[i].end()) {
          heard[i].push_back(answer.address);
        }
      }
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (outcomes[i].status == RowStatus::Confirmed || !claimedFrom[i].empty()) continue;
      if (heard[i].empty()) {
        // A round without the move's answer marks it quiet, the restart sign that a move keeping
        // its address needs before its answer confirms it.
        wentQuiet[i] = true;
        continue;
      }
      const bool atNew = std::find(heard[i].begin(), heard[i].end(), moves[i].to) != heard[i].end();
      const bool keepsAddress = moves[i].from == moves[i].to;
      // An answer from the new address together with any other address in the same round makes the
      // move claimed for good.
      if (atNew && heard[i].size() > 1) {
        claimedFrom[i] = heard[i];
        --waiting;
      } else if (atNew && (!keepsAddress || wentQuiet[i])) {
        outcomes[i].status = RowStatus::Confirmed;
        --waiting;
        if (confirmed) confirmed(i);
      } else if (atNew) {
        // A kept address answering before any quiet round is only noted, and the move is judged
        // again in later rounds.
        answeredUnrestarted[i] = true;
      } else {
        // A move that answered only from elsewhere is noted but can still be confirmed in a later
        // round.
        answeredElsewhere[i] = heard[i].back();
      }
    }
  }

  for (std::size_t i = 0; i < moves.size(); ++i) {
    RowOutcome& outcome = outcomes[i];
    if (outcome.status == RowStatus::Confirmed) continue;
    if (!claimedFrom[i].empty()) {
      // The old address counts among the claimants only when it differs from the new one, so a
      // claimed move that kept its address ends NotSeen.
      const bool atOld = moves[i].from != moves[i].to &&
                         std::find(claimedFrom[i].begin(), claimedFrom[i].end(), moves[i].from) != claimedFrom[i].end();
      outcome = {atOld ? RowStatus::StillAtOldAddress : RowStatus::NotSeen, {}, {},
                 "answered from " + dottedAddressList(claimedFrom[i]) + " in one round: " +
                     std::string(kSeveralHostsAnswer) + ", so its answer from " + dottedAddress(moves[i].to) +
                     " confirms nothing"};
    } else if (queryFailure) {
      outcome = {RowStatus::Written, {}, {}, "not verified: the query could not be sent: " + *queryFailure};
    } else if (stop.stop_requested()) {
      outcome = {RowStatus::Written, {}, {}, "not verified: the run was stopped"};
    } else if (answeredUnrestarted[i] && !wentQuiet[i]) {
      outcome = {RowStatus::NotRestarted, {}, {},
                 "answered at " + dottedAddress(moves[i].to) +
                     " throughout, never quiet: no sign that it restarted with its new settings"};
    } else if (answeredElsewhere[i]) {
      outcome = {RowStatus::StillAtOldAddress, {}, {},
                 "answered from " + dottedAddress(*answeredElsewhere[i]) + ", not from " +
                     dottedAddress(moves[i].to)};
    } else {
      // Any other unconfirmed move, such as one that never answered, ends NotSeen, and the detail
      // names the whole bound.
      outcome = {RowStatus::NotSeen, {}, {}, "no answer within " + secondsText(limits.bound)};
    }
  }
  return outcomes;
}

}  // namespace netvell::commission
