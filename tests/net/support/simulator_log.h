#pragma once

// The device simulator's event lines, beside its datagram lines (read with readSimulatorLog,
// declared in netns_lab.h). Each line of the log is one or the other.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace netvell::testing {

// {"event":"restarted","mac":...,"address":...,"mask":...,"gateway":...}: a device came up
// with new settings and answers from `address` from now on.
struct SimulatorEvent {
  std::string event;
  std::string mac;  // "02-00-00-00-00-01"
  std::string address;
  std::string mask;
  std::string gateway;
};

// Parses one line of the log; false when it is not an event (a datagram line, a partial line).
bool parseSimulatorEvent(const std::string& line, SimulatorEvent& event);
std::vector<SimulatorEvent> readSimulatorEvents(const std::string& path);
// Reads the log until it holds `count` events or the timeout passes; the events last read.
std::vector<SimulatorEvent> waitForSimulatorEvents(const std::string& path, std::size_t count,
                                                   std::chrono::milliseconds timeout);

}  // namespace netvell::testing
