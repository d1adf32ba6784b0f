#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commission/device_field.h"

namespace netvell {

// An adapter the commissioning window offers: one that carries the discovery query.
struct AdapterChoice {
  std::string adapterId;     // the system's name
  std::string friendlyName;  // what the adapter is chosen by
  std::string description;
  std::string address;  // its first IPv4 address, dotted
  std::string mask;
  std::string gateway;  // its first gateway, dotted; may be 0.0.0.0 or empty
};

// The segment behind an adapter, opened for one run: the adapter's lock is held, and the field
// usable, for as long as it lives. Made, used and destroyed on the run's thread, which is then
// the only one to use the field's discovery.
class OpenSegment {
 public:
  virtual ~OpenSegment() = default;
  virtual commission::DeviceField& field() = 0;
};

enum class SegmentEnd {
  Opened,
  Busy,    // another run or program holds the adapter; `detail` says so for people
  Failed,  // `detail` says why
};

struct SegmentOpening {
  SegmentEnd end = SegmentEnd::Failed;
  std::unique_ptr<OpenSegment> segment;
  std::string detail;
};

// Opens the segment behind an adapter; called on the run's thread. Each program opens its
// system's one (link_segment.h over its link ports); tests hand in a fake field.
using SegmentOpener = std::function<SegmentOpening(const AdapterChoice&)>;

}  // namespace netvell
