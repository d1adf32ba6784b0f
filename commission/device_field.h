#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/datagrams.h"
#include "link/net/reachability_probe.h"

namespace netvell::commission {

// The segment behind one confirmed adapter, as the plan engine reaches it. Addresses are
// values as plan rows hold them: first octet most significant.
//
// Threads: discover, sendRecord and sendRoom are called by one thread (the one that runs the
// plan; LinkDeviceField checks it in debug builds); probe may be called by many threads at
// once.

enum class FieldResult {
  Done,
  Failed,  // nothing went out; `detail` says why
};

// One answer to the discovery query.
struct FieldAnswer {
  MacId mac{};
  std::uint32_t address = 0;  // the address the answer came from
  bool operator==(const FieldAnswer&) const = default;
};

struct Discovery {
  FieldResult result = FieldResult::Failed;
  std::string detail;
  std::vector<FieldAnswer> answers;  // in the order they arrived; a device may answer twice
  std::size_t answersNotKept = 0;    // answers beyond the device table's bound, not in `answers`
};

struct RecordSend {
  FieldResult result = FieldResult::Failed;
  std::string detail;
};

// What a probe learnt about an address.
struct AddressCheck {
  ProbeOutcome outcome = ProbeOutcome::Failed;
  std::optional<MacId> holder;  // the holder's MAC address, where the neighbour table knows it
  std::string detail;           // why the probe failed
  bool ownAddress = false;      // this computer holds it (Answered, nothing sent)
};

class DeviceField {
 public:
  virtual ~DeviceField() = default;

  // Sends one discovery query and takes the answers that arrive within `wait` of it.
  virtual Discovery discover(std::chrono::milliseconds wait) = 0;

  // Sends one setup record to the device at `destination`, without a pause after it.
  virtual RecordSend sendRecord(std::uint32_t destination, std::span<const std::uint8_t> record) = 0;

  // Does a host hold `address`, this computer included? Asked on the segment's own link.
  // Bounded in time.
  virtual AddressCheck probe(std::uint32_t address) = 0;

  // How many more hosts of the segment can be sent to now (probed or written) without the
  // system dropping datagrams for want of room to resolve their link addresses.
  virtual std::size_t sendRoom() = 0;
};

}  // namespace netvell::commission
