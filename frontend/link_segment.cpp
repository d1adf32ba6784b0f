/*
 * Opens one adapter for a run and holds everything it needs: its own manager, queue, adapter lock
 * and device field. linkSegmentOpener builds a segment on fresh link ports and opens it. The
 * caller gets the segment only when opening succeeded; otherwise it is destroyed and the result
 * carries the reason.
 */
#include "frontend/link_segment.h"

#include <optional>

#include "assign/adapter_for_run.h"
#include "commission/link_device_field.h"
#include "link/notification_queue.h"

namespace netvell {

namespace {

// Everything of one opening, released in the reverse order of its making: the field, the
// adapter's lock, then the sockets before the queue they notify goes away.
class LinkSegment final : public OpenSegment {
 public:
  LinkSegment(const LinkPorts& link, ReachabilityProbe& probe) : link_(link), probe_(probe), manager_(link) {
    // The manager's notifications go to this segment's own queue; the destructor detaches it
    // again.
    manager_.setWindow(&queue_);
    // The window takes no presets from Netvell.config: a missing file is no fault here.
    manager_.takeErrorLog();
  }
  ~LinkSegment() override {
    // The field goes first because it refers to the manager, queue and ports this segment owns.
    field_.reset();
    lock_.release();
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }
  LinkSegment(const LinkSegment&) = delete;
  LinkSegment& operator=(const LinkSegment&) = delete;

  commission::DeviceField& field() override { return *field_; }

  SegmentOpening open(const AdapterChoice& choice, AdapterLocks& locks) {
    AdapterForRun opened = openAdapterForRun(manager_, choice.friendlyName, locks);
    switch (opened.outcome) {
      case AdapterOpening::Opened:
        break;
      case AdapterOpening::ListingFailed: {
        std::string errors = std::move(opened.errorLog);
        while (!errors.empty() && errors.back() == '\n') errors.pop_back();
        return {SegmentEnd::Failed, nullptr, errors};
      }
      case AdapterOpening::NoIpv4Address:
        return {SegmentEnd::Failed, nullptr, "The adapter " + choice.friendlyName + " has no IPv4 address."};
      case AdapterOpening::Busy:
        // Busy is kept apart from Failed so the caller can say the adapter is in use rather than
        // broken.
        return {SegmentEnd::Busy, nullptr, lockRefusalText(opened)};
      case AdapterOpening::LockFailed:
        return {SegmentEnd::Failed, nullptr, lockRefusalText(opened)};
    }
    // The lock is taken over only once the adapter opened; on every early return lock_ stays
    // empty.
    lock_ = std::move(opened.locked.lock);
    // The field is built last, on members that are already constructed and outlive it.
    field_.emplace(commission::LinkFieldPorts{manager_, queue_, link_.sockets, probe_, link_.errorText, link_.clock});
    return {SegmentEnd::Opened, nullptr, {}};
  }

 private:
  LinkPorts link_;
  ReachabilityProbe& probe_;
  // The queue is declared before manager_, so it is destroyed after the manager that notifies it.
  NotificationQueue queue_;
  XportManager manager_;
  AdapterLock lock_;
  std::optional<commission::LinkDeviceField> field_;
};

}  // namespace

SegmentOpener linkSegmentOpener(std::function<LinkPorts()> linkPorts, ReachabilityProbe& probe, AdapterLocks& locks) {
  return [linkPorts = std::move(linkPorts), &probe, &locks](const AdapterChoice& choice) {
    auto segment = std::make_unique<LinkSegment>(linkPorts(), probe);
    SegmentOpening opening = segment->open(choice, locks);
    // On any other end the segment is destroyed as the lambda returns, and opening.segment stays
    // null.
    if (opening.end == SegmentEnd::Opened) opening.segment = std::move(segment);
    return opening;
  };
}

}  // namespace netvell
