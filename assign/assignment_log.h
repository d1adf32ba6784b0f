#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/datagrams.h"

namespace netvell {

// How a setup worker ended; Advanced Mode's broadcast, which has no worker, ends the same way
// (Delivered, Record0Failed or Record7Failed).
enum class WorkerEnd {
  Delivered,       // both records went out; "Settings well done!" was shown
  NoJob,           // nothing to do: the job was null
  DeviceNotFound,  // no device with the job's MAC-ID answered the query
  Record0Failed,
  Record7Failed,
};

// What is known of one assignment once it has ended: the form's values, the adapter it went
// through, and where the device answered from.
struct AssignmentFacts {
  std::string adapterName;     // the confirmed adapter's friendly name
  std::string adapterAddress;  // its IPv4 address
  std::string model;
  std::optional<MacId> mac;            // none for Advanced Mode's broadcast to every device
  std::optional<std::string> foundAt;  // the device's address at the query; 255.255.255.255 for the broadcast
  std::uint32_t ip = 0;  // first octet most significant, as the form gives them
  std::uint32_t mask = 0;
  std::uint32_t gateway = 0;
  WorkerEnd end = WorkerEnd::NoJob;
  bool operator==(const AssignmentFacts&) const = default;
};

// Keeps a record of the Assign command's assignments: record is called once for each that
// was handed to a setup worker (when that worker ends, on its thread) and once for each
// broadcast of Advanced Mode (on the dialog thread, after the records went out or failed).
// Implementations take calls from any thread and must not throw; a record that cannot be
// kept is theirs to report, and never undoes the assignment.
class AssignmentLog {
 public:
  virtual ~AssignmentLog() = default;
  virtual void record(const AssignmentFacts& facts) = 0;
};

}  // namespace netvell
