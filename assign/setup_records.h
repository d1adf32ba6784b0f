#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/datagrams.h"

namespace netvell {

// 0, 1 or 2 select the model-dependent bytes of Setup-Record7; 3 means no known model.
using DeviceClass = int;
inline constexpr DeviceClass kNoKnownModel = 3;

// The seven device models in the order the device list adds them.
inline constexpr std::array<const char*, 7> kDeviceModels = {
    "Velmar R-2210-11", "Velmar T-2210-11", "Velmar W-2210-11", "Velmar K-3310-11",
    "Velmar K-3320-11", "Velmar K-3330-11", "Velmar Z-2210-15"};

DeviceClass DeviceClassFromModel(const std::string& model);

struct SetupRecords {
  std::array<std::uint8_t, kSetupRecord0Length> record0{};
  std::array<std::uint8_t, kSetupRecord7Length> record7{};
};

// Addresses as the form gives them: first octet in the most significant byte.
SetupRecords BuildSetupRecords(DeviceClass deviceClass, std::uint32_t ipAddress,
                               std::uint32_t subnetMask, std::uint32_t gateway);

}  // namespace netvell
