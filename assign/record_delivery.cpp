/*
 * Sends both setup records in order through the caller's delivery, moving its bar, and ends at the
 * first failed send with a report.
 */
#include "assign/record_delivery.h"

#include "assign/setup_worker.h"
#include "link/datagrams.h"

namespace netvell {

DeliveryEnd DeliverRecords(const std::uint8_t* record0, const std::uint8_t* record7,
                           const RecordDelivery& delivery, SharedValues& shared,
                           MessageBoxes& boxes) {
  // Only exactly 1 counts as sent; 0, -1 or a byte count all fail.
  if (delivery.send(record0, kSetupRecord0Length) != 1) {
    ReportFailure("Setup-Record0 send failed!", shared, boxes);
    return DeliveryEnd::Record0Failed;
  }
  delivery.setProgress(80);
  if (delivery.send(record7, kSetupRecord7Length) != 1) {
    ReportFailure("Setup-Record7 send failed!", shared, boxes);
    return DeliveryEnd::Record7Failed;
  }
  delivery.setProgress(100);
  boxes.show("Settings well done!", BoxType::Information);
  delivery.setProgress(0);
  return DeliveryEnd::Delivered;
}

}  // namespace netvell
