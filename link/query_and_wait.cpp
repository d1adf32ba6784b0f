/*
 * Runs one discovery query to its end on the calling thread. It drains notifications left from
 * earlier, sends the query, then dispatches answers into the manager's table in short slices until
 * the wait has passed or a stop is requested, and finally copies the table out. Also words the
 * note a front end shows when the device table overflowed.
 */
#include "link/query_and_wait.h"

#include <algorithm>

namespace netvell {

namespace {

// How often a waiting query looks at its stop token.
constexpr std::chrono::milliseconds kStopSlice{20};

// 65536 as "65,536".
std::string groupedDigits(std::size_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A comma goes before each digit that has a multiple of three digits after it: in 65536, at
    // index 2 three digits remain, giving 65,536.
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

}  // namespace

QueryAnswers queryAndWait(XportManager& manager, NotificationQueue& queue, Clock& clock, AnswerWait wait,
                          std::stop_token stop) {
  // Answers still queued from an earlier query go into the table before the query clears it.
  queue.dispatchPending(manager);
  const Clock::TimePoint queried = clock.now();
  const int sent = manager.discoverDevices();  // with the specified pause after it
  QueryAnswers result;
  result.errorLog = manager.takeErrorLog();
  if (sent != 1) {
    result.outcome = QueryOutcome::NotSent;
    return result;
  }
  const Clock::TimePoint paused = clock.now();
  const Clock::TimePoint start = wait.from == WaitFrom::Query ? queried : paused;
  // The part of the wait the pause has not already used, rounded up; a 300 ms wait counted from
  // the query after a 500 ms pause leaves -200 ms, so no slice runs.
  auto remaining = std::chrono::ceil<std::chrono::milliseconds>(start + wait.length - paused);
  while (remaining > std::chrono::milliseconds::zero() && !stop.stop_requested()) {
    const std::chrono::milliseconds slice = std::min(kStopSlice, remaining);
    queue.dispatchFor(manager, slice);
    remaining -= slice;
  }
  if (stop.stop_requested()) {
    result.outcome = QueryOutcome::Stopped;
    return result;
  }
  // Picks up answers posted too late for the last slice before the table is read.
  queue.dispatchPending(manager);
  result.outcome = QueryOutcome::Answered;
  result.answers = manager.getDevices();
  result.answersNotKept = manager.getAnswersNotKept();
  return result;
}

std::string answersNotKeptText(std::size_t notKept) {
  const std::string limit = groupedDigits(XportManager::kDeviceTableLimit);
  return std::to_string(notKept) + (notKept == 1 ? " answer" : " answers") + " beyond " + limit +
         (notKept == 1 ? " was" : " were") + " not kept; a device that answered late may be missing.";
}

}  // namespace netvell
