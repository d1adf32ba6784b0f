#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "link/device_entry.h"
#include "link/net/clock.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"

namespace netvell {

// Where the wait for answers counts from.
enum class WaitFrom {
  Query,  // the query's sending: the manager's pause after it is part of the wait
  Pause,  // the end of that pause
};

struct AnswerWait {
  std::chrono::milliseconds length{0};
  WaitFrom from = WaitFrom::Pause;
};

enum class QueryOutcome {
  Answered,  // the query went out and the wait is over; `answers` holds who answered, maybe nobody
  NotSent,   // the query could not be sent; `errorLog` says why, where the manager said it
  Stopped,   // asked to stop before the wait was over
};

struct QueryAnswers {
  QueryOutcome outcome = QueryOutcome::NotSent;
  std::string errorLog;              // NotSent: the manager's error log, lines ending in line feeds
  std::vector<DeviceEntry> answers;  // Answered: the device table, in arrival order, repeats included
  std::size_t answersNotKept = 0;    // Answered: answers beyond the device table's bound
};

// Broadcasts the discovery query on the manager's adapter (resolved, with `queue` as its
// window) and runs the answers that arrive into its device table until the wait is over. The
// wait's start is read from `clock`, the manager's; the queue waits out the rest in slices,
// so that a stop request ends it within one slice. The calling thread must be the only one
// dispatching `queue`.
QueryAnswers queryAndWait(XportManager& manager, NotificationQueue& queue, Clock& clock, AnswerWait wait,
                          std::stop_token stop = {});

// What a front end says when the device table was full: "N answers beyond 65,536 were not kept".
std::string answersNotKeptText(std::size_t notKept);

}  // namespace netvell
