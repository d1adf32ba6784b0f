#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/net/support/netns_lab.h"

namespace netvell::testing {

namespace {

// The text of "key":"value" or the digits of "key":number in one flat JSON object.
bool field(const std::string& line, const std::string& key, std::string& value) {
  const std::string marker = "\"" + key + "\":";
  const std::size_t at = line.find(marker);
  if (at == std::string::npos) {
    return false;
  }
  std::size_t start = at + marker.size();
  if (start < line.size() && line[start] == '"') {
    const std::size_t end = line.find('"', start + 1);
    if (end == std::string::npos) {
      return false;
    }
    value = line.substr(start + 1, end - start - 1);
    return true;
  }
  const std::size_t end = line.find_first_not_of("0123456789", start);
  value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return !value.empty();
}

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

}  // namespace

bool parseSimulatorRecord(const std::string& line, SimulatorRecord& record) {
  std::string length;
  std::string hex;
  std::string fromPort;
  if (!field(line, "length", length) || !field(line, "bytes", hex) || !field(line, "from", record.from) ||
      !field(line, "fromPort", fromPort) || !field(line, "to", record.to) ||
      !field(line, "local", record.local) || !hexBytes(hex, record.bytes)) {
    return false;
  }
  record.length = std::strtoul(length.c_str(), nullptr, 10);
  record.fromPort = static_cast<std::uint16_t>(std::strtoul(fromPort.c_str(), nullptr, 10));
  return true;
}

std::vector<SimulatorRecord> readSimulatorLog(const std::string& path) {
  std::vector<SimulatorRecord> records;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    SimulatorRecord record;
    if (parseSimulatorRecord(line, record)) {
      records.push_back(std::move(record));
    }
  }
  return records;
}

std::vector<SimulatorRecord> waitForSimulatorLog(
    const std::string& path, const std::function<bool(const std::vector<SimulatorRecord>&)>& done,
    std::chrono::milliseconds timeout) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0) {
    inotify_add_watch(watch, path.c_str(), IN_MODIFY);
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<SimulatorRecord> records = readSimulatorLog(path);
  while (!done(records)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd changed{watch, POLLIN, 0};
    if (poll(&changed, 1, static_cast<int>(left.count())) > 0) {
      char events[4096];
      while (read(watch, events, sizeof events) > 0) {
      }
    }
    records = readSimulatorLog(path);
  }
  if (watch >= 0) {
    close(watch);
  }
  return records;
}

std::vector<SimulatorRecord> waitForSimulatorRecords(const std::string& path, std::size_t count,
                                                     std::chrono::milliseconds timeout) {
  return waitForSimulatorLog(
      path, [count](const std::vector<SimulatorRecord>& records) { return records.size() >= count; },
      timeout);
}

}  // namespace netvell::testing
