#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "adapters/message_boxes.h"
#include "assign/shared_values.h"

namespace netvell {

enum class DeliveryEnd { Delivered, Record0Failed, Record7Failed };

// How the two setup records reach the devices: the setup worker sends them to one device,
// the Advanced Mode broadcasts them; each moves its own progress bar.
struct RecordDelivery {
  std::function<int(const std::uint8_t* data, std::size_t length)> send;  // 1: it went out
  std::function<void(int position)> setProgress;
};

// Sends Setup-Record0, progress 80, Setup-Record7, progress 100, then shows "Settings well
// done!" and puts the bar back to 0. A send that does not give 1 is reported through
// ReportFailure and ends the delivery; Setup-Record7 never goes out after a failed Setup-Record0.
DeliveryEnd DeliverRecords(const std::uint8_t* record0, const std::uint8_t* record7,
                           const RecordDelivery& delivery, SharedValues& shared,
                           MessageBoxes& boxes);

}  // namespace netvell
