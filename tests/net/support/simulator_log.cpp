/*
 * Turns the device simulator's log, one JSON object per line, into datagram records or restart
 * events, and waits until a log reaches a wanted state. Each line is parsed alone, and a line that
 * is neither kind is skipped, so a last line still being written simply drops out until a later
 * read. Records and events are told apart only by which required keys a line carries. The wait
 * functions reread the whole file through waitForFile, which sleeps on inotify modify events
 * between checks, and return whatever the last read gave.
 */
#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "tests/net/support/netns_lab.h"
#include "tests/net/support/simulator_log.h"

namespace netvell::testing {

namespace {

// Rejects odd lengths and non-hex characters before touching `bytes`, so on failure it is left as
// it was; each pair then goes through strtoul base 16, e.g. "f6" gives 246. An empty string gives
// an empty vector and true.
bool hexBytes(const std::string& hex, std::vector<std::uint8_t>& bytes) {
  if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return false;
  }
  bytes.clear();
  for (std::size_t index = 0; index < hex.size(); index += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::strtoul(hex.substr(index, 2).c_str(), nullptr, 16)));
  }
  return true;
}

// Lines of the log, read whole.
std::vector<std::string> readLines(const std::string& path) {
  // A missing or unreadable file gives no lines. A last line without a newline is still returned,
  // which is why the parsers must reject partial JSON.
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    lines.push_back(std::move(line));
  }
  return lines;
}

// Calls `check` until it is true or the timeout passes, again each time the file changes
// (woken by inotify, not by polling).
void waitForFile(const std::string& path, const std::function<bool()>& check, std::chrono::milliseconds timeout) {
  // Non-blocking, so the drain loop below stops once the queued events are read. If this fails,
  // poll ignores the negative fd and simply sleeps until the deadline.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0) {
    // The file must already exist for changes to wake the wait; without a watch, `check` runs only
    // at the start and once the timeout has passed.
    inotify_add_watch(watch, path.c_str(), IN_MODIFY);
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // `check` runs before any waiting, so a condition that already holds returns at once without
  // sleeping.
  while (!check()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The remaining time is rounded down to milliseconds, so less than 1 ms left counts as
    // expired.
    if (left.count() <= 0) {
      break;
    }
    pollfd changed{watch, POLLIN, 0};
    // The events themselves are not inspected, only drained so that the next poll blocks until a
    // new write. A poll timeout or error just loops back to one more check and the deadline test.
    if (poll(&changed, 1, static_cast<int>(left.count())) > 0) {
      char events[4096];
      while (read(watch, events, sizeof events) > 0) {
      }
    }
  }
  if (watch >= 0) {
    close(watch);
  }
}

}  // namespace

bool parseSimulatorRecord(const std::string& line, SimulatorRecord& record) {
  // A line still being written does not parse; it is read again once it is whole.
  const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object()) {
    return false;
  }
  const auto text = [&object](const char* key, std::string& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
      return false;
    }
    value = found->get<std::string>();
    return true;
  };
  // is_number_unsigned rules out negatives and fractions, and `most` caps the value: a fromPort of
  // 70000 is above UINT16_MAX and fails.
  const auto number = [&object](const char* key, std::uint64_t most, std::uint64_t& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned() || found->get<std::uint64_t>() > most) {
      return false;
    }
    value = found->get<std::uint64_t>();
    return true;
  };
  std::string hex;
  std::uint64_t length = 0;
  std::uint64_t fromPort = 0;
  // Checked in this order with short-circuiting, so a failing line may already have overwritten
  // some of the record's strings; `bytes` changes only after every key was found.
  if (!number("length", SIZE_MAX, length) || !text("bytes", hex) || !text("from", record.from) ||
      !number("fromPort", UINT16_MAX, fromPort) || !text("to", record.to) ||
      !text("local", record.local) || !hexBytes(hex, record.bytes)) {
    return false;
  }
  // `length` is kept as logged and is never compared with bytes.size(); a record may carry fewer
  // bytes than its length.
  record.length = static_cast<std::size_t>(length);
  record.fromPort = static_cast<std::uint16_t>(fromPort);
  return true;
}

std::vector<SimulatorRecord> readSimulatorLog(const std::string& path) {
  std::vector<SimulatorRecord> records;
  for (const std::string& line : readLines(path)) {
    SimulatorRecord record;
    if (parseSimulatorRecord(line, record)) {
      records.push_back(std::move(record));
    }
  }
  return records;
}

// Every wake rereads the file from its start, so on timeout the result is the last full read,
// possibly shorter than the caller wanted.
std::vector<SimulatorRecord> waitForSimulatorLog(
    const std::string& path, const std::function<bool(const std::vector<SimulatorRecord>&)>& done,
    std::chrono::milliseconds timeout) {
  std::vector<SimulatorRecord> records;
  waitForFile(
      path,
      [&] {
        records = readSimulatorLog(path);
        return done(records);
      },
      timeout);
  return records;
}

std::vector<SimulatorRecord> waitForSimulatorRecords(const std::string& path, std::size_t count,
                                                     std::chrono::milliseconds timeout) {
  // A count of 0 holds at the first check and returns without waiting.
  return waitForSimulatorLog(
      path, [count](const std::vector<SimulatorRecord>& records) { return records.size() >= count; },
      timeout);
}

// All five keys must be present as strings, and any value of "event" is accepted; `fields` and
// `keys` pair up by position.
bool parseSimulatorEvent(const std::string& line, SimulatorEvent& event) {
  const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object()) {
    return false;
  }
  std::string* const fields[] = {&event.event, &event.mac, &event.address, &event.mask, &event.gateway};
  const char* const keys[] = {"event", "mac", "address", "mask", "gateway"};
  for (std::size_t index = 0; index < std::size(keys); ++index) {
    const auto found = object.find(keys[index]);
    if (found == object.end() || !found->is_string()) {
      return false;
    }
    *fields[index] = found->get<std::string>();
  }
  return true;
}

std::vector<SimulatorEvent> readSimulatorEvents(const std::string& path) {
  std::vector<SimulatorEvent> events;
  for (const std::string& line : readLines(path)) {
    SimulatorEvent event;
    if (parseSimulatorEvent(line, event)) {
      events.push_back(std::move(event));
    }
  }
  return events;
}

std::vector<SimulatorEvent> waitForSimulatorEvents(const std::string& path, std::size_t count,
                                                   std::chrono::milliseconds timeout) {
  std::vector<SimulatorEvent> events;
  waitForFile(
      path,
      [&] {
        events = readSimulatorEvents(path);
        return events.size() >= count;
      },
      timeout);
  return events;
}

}  // namespace netvell::testing
