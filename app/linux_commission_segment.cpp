#include "app/linux_commission_segment.h"

#include <optional>

#include "commission/linux_device_field.h"
#include "link/linux_ports.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"

namespace netvell {

namespace {

constexpr int kIpVersion4 = 4;

// Everything of one opening, released in the reverse order of its making: the field, the
// adapter's lock, then the sockets before the queue they notify goes away.
class LinuxSegment final : public OpenSegment {
 public:
  explicit LinuxSegment(const LinkPorts& link) : link_(link), manager_(link) {
    manager_.setWindow(&queue_);
    // The window takes no presets from Netvell.config: a missing file is no fault here.
    manager_.takeErrorLog();
  }
  ~LinuxSegment() override {
    field_.reset();
    lock_.release();
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }
  LinuxSegment(const LinuxSegment&) = delete;
  LinuxSegment& operator=(const LinuxSegment&) = delete;

  commission::DeviceField& field() override { return *field_; }

  SegmentOpening open(const AdapterChoice& choice, AdapterLocks& locks) {
    manager_.setNicFriendlyName(choice.friendlyName);
    manager_.resolveAdapter(kIpVersion4);
    std::string errors = manager_.takeErrorLog();
    while (!errors.empty() && errors.back() == '\n') errors.pop_back();
    if (!errors.empty()) return {SegmentEnd::Failed, nullptr, errors};
    const NetworkAdapter adapter = manager_.getAdapter();
    if (adapter.getIpAddress().empty()) {
      return {SegmentEnd::Failed, nullptr, "The adapter " + choice.friendlyName + " has no IPv4 address."};
    }
    AdapterLockResult locked = locks.tryLock(adapter.getAdapterId());
    if (locked.outcome == AdapterLockOutcome::Busy) {
      return {SegmentEnd::Busy, nullptr, AdapterBusyText(adapter.getFriendlyName(), adapter.getAdapterId(), locked.holder)};
    }
    if (locked.outcome != AdapterLockOutcome::Taken) {
      return {SegmentEnd::Failed, nullptr,
              AdapterLockFailedText(adapter.getFriendlyName(), adapter.getAdapterId(), locked.detail)};
    }
    lock_ = std::move(locked.lock);
    field_.emplace(commission::LinuxFieldPorts{manager_, queue_, link_.sockets, linuxReachabilityProbe(),
                                               link_.errorText, link_.clock});
    return {SegmentEnd::Opened, nullptr, {}};
  }

 private:
  LinkPorts link_;
  NotificationQueue queue_;
  XportManager manager_;
  AdapterLock lock_;
  std::optional<commission::LinuxDeviceField> field_;
};

}  // namespace

SegmentOpener linuxSegmentOpener(AdapterLocks& locks) {
  return [&locks](const AdapterChoice& choice) {
    auto segment = std::make_unique<LinuxSegment>(linuxLinkPorts());
    SegmentOpening opening = segment->open(choice, locks);
    if (opening.end == SegmentEnd::Opened) opening.segment = std::move(segment);
    return opening;
  };
}

}  // namespace netvell
