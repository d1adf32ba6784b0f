#include "assign/setup_records.h"

#include <algorithm>

namespace netvell {

namespace {

// The class of each entry of kDeviceModels, in the same order.
constexpr std::array<DeviceClass, kDeviceModels.size()> kModelClasses = {2, 2, 2, 2, 0, 0, 1};

// Setup-Record7 bytes 4 to 6, per device class 0, 1 and 2.
constexpr std::array<std::array<std::uint8_t, 3>, 3> kModelBytes = {{
    {0x0A, 0x0D, 0x0B},
    {0x0A, 0x06, 0x0D},
    {0x0A, 0x06, 0x0B},
}};

// The position of the mask's lowest set bit; 32 when no bit is set.
std::uint8_t hostBitCount(std::uint32_t subnetMask) {
  std::uint8_t count = 0;
  while (count < 32 && (subnetMask & (std::uint32_t{1} << count)) == 0) {
    ++count;
  }
  return count;
}

// Writes the four octets of `address`, first octet first.
void putAddress(std::uint8_t* target, std::uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    *target++ = static_cast<std::uint8_t>(address >> shift);
  }
}

}  // namespace

DeviceClass DeviceClassFromModel(const std::string& model) {
  const auto match = std::find(kDeviceModels.begin(), kDeviceModels.end(), model);
  if (match == kDeviceModels.end()) {
    return kNoKnownModel;
  }
  return kModelClasses[static_cast<std::size_t>(match - kDeviceModels.begin())];
}

SetupRecords BuildSetupRecords(DeviceClass deviceClass, std::uint32_t ipAddress,
                               std::uint32_t subnetMask, std::uint32_t gateway) {
  SetupRecords records;  // zero-filled: only the bytes below are ever non-zero

  auto& record0 = records.record0;
  record0[1] = 0x01;
  record0[3] = 0xFD;
  putAddress(&record0[4], ipAddress);
  record0[10] = hostBitCount(subnetMask);
  putAddress(&record0[16], gateway);
  record0[20] = 0x7C;
  record0[21] = 0x08;
  record0[24] = 0x11;
  record0[25] = 0x27;
  record0[32] = 0xC0;
  record0[80] = 0xC0;

  auto& record7 = records.record7;
  record7[3] = 0xC7;
  // No row for any other class (the Assign command never builds one): those bytes stay zero.
  if (deviceClass >= 0 && static_cast<std::size_t>(deviceClass) < kModelBytes.size()) {
    const auto& modelBytes = kModelBytes[static_cast<std::size_t>(deviceClass)];
    std::copy(modelBytes.begin(), modelBytes.end(), &record7[4]);
  }
  record7[13] = 0x80;
  record7[17] = 0x80;
  record7[18] = 0x80;
  return records;
}

}  // namespace netvell
