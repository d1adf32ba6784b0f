/*
 * Holds one adapter's record as plain values: the constructor moves its strings in, getters hand
 * back copies, and clear and assign replace every field at once.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace netvell {

// One local adapter as the device link records it: seven texts, all empty when nothing is
// known, and the system's index of its interface (0 when unknown), to which the link's sockets
// are tied.
class NetworkAdapter {
 public:
  NetworkAdapter() = default;
  NetworkAdapter(std::string details, std::string friendlyName, std::string adapterId,
                 std::string description, std::string ipAddress, std::string prefix3Address,
                 std::string prefix4Address, std::uint32_t interfaceIndex = 0)
      : details_(std::move(details)),
        friendlyName_(std::move(friendlyName)),
        adapterId_(std::move(adapterId)),
        description_(std::move(description)),
        ipAddress_(std::move(ipAddress)),
        prefix3Address_(std::move(prefix3Address)),
        prefix4Address_(std::move(prefix4Address)),
        interfaceIndex_(interfaceIndex) {}

  // Assigns a default-built adapter, so every text becomes empty and the index 0.
  void clear() { *this = NetworkAdapter(); }

  // Copies all eight fields through source's getters and returns *this for chaining; assigning an
  // adapter to itself leaves it as it was.
  NetworkAdapter& assign(const NetworkAdapter& source) {
    details_ = source.getDetails();
    friendlyName_ = source.getFriendlyName();
    adapterId_ = source.getAdapterId();
    description_ = source.getDescription();
    ipAddress_ = source.getIpAddress();
    prefix3Address_ = source.getPrefix3Address();
    prefix4Address_ = source.getPrefix4Address();
    interfaceIndex_ = source.getInterfaceIndex();
    return *this;
  }

  // Each getter returns a copy, so callers may keep the string after the adapter changes or goes
  // away.
  std::string getDetails() const { return details_; }
  std::string getFriendlyName() const { return friendlyName_; }
  std::string getAdapterId() const { return adapterId_; }
  std::string getDescription() const { return description_; }
  std::string getIpAddress() const { return ipAddress_; }
  std::string getPrefix3Address() const { return prefix3Address_; }
  std::string getPrefix4Address() const { return prefix4Address_; }
  // The index is returned as held; 0 means the interface is unknown, and pinToInterface refuses 0,
  // so no socket can be pinned to it.
  std::uint32_t getInterfaceIndex() const { return interfaceIndex_; }

 private:
  std::string details_;
  std::string friendlyName_;
  std::string adapterId_;
  std::string description_;
  std::string ipAddress_;
  std::string prefix3Address_;
  std::string prefix4Address_;
  std::uint32_t interfaceIndex_ = 0;
};

}  // namespace netvell
