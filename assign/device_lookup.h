#pragma once

#include <string>
#include <vector>

#include "link/datagrams.h"

namespace netvell {

// What a setup worker's lookup found for the job's MAC-ID. The earliest answer decides where
// the records go; the other addresses are said, so that a second host answering for the
// device does not pass unnoticed.
struct DeviceLookup {
  MacId mac{};
  std::string address;                      // the earliest answer's: the records go there
  std::vector<std::string> otherAddresses;  // the further addresses it answered from, each once
};

// "00-20-4A-00-00-01 answered from 10.0.0.5 and 10.0.0.6; the records go to 10.0.0.5, which
// answered first"
std::string otherAnswersText(const DeviceLookup& lookup);

// Told by a setup worker, on its own thread, when the job's MAC-ID answered from more than one
// address: after the lookup, before the first record. Implementations take calls from any
// thread, must not throw and must not wait for the user; the worker goes on as it would.
class LookupWarnings {
 public:
  virtual ~LookupWarnings() = default;
  virtual void answeredFromSeveral(const DeviceLookup& lookup) = 0;
};

}  // namespace netvell
