/*
 * take holds the latest Setup-Record0 with its arrival time. A Setup-Record7 within
 * kRecordPairWindow of it moves those settings to next_ and sets due_, and finish clears due_ and
 * returns the settings.
 */
#include "tools/devsim/devsim_restart.h"

namespace netvell::devsim {

bool DeviceRestart::take(std::span<const std::uint8_t> datagram, int interfaceIndex, TimePoint now) {
  if (!apply_ || restarting()) {
    return false;
  }
  if (const std::optional<NewSettings> settings = decodeSetupRecord0(datagram)) {
    record0_ = Pending{Restart{*settings, interfaceIndex}, now};  // a later one replaces it
    return false;
  }
  if (!decodeSetupRecord7(datagram) || !record0_ || now - record0_->received > kRecordPairWindow) {
    return false;
  }
  next_ = record0_->restart;
  record0_.reset();
  due_ = now + delay_;
  return true;
}

Restart DeviceRestart::finish() {
  due_.reset();
  return next_;
}

}  // namespace netvell::devsim
