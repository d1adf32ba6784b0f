#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devsim/devsim_records.h"

namespace netvell::devsim {

using Mac = std::array<std::uint8_t, 6>;

bool isDiscoveryQuery(const std::uint8_t* data, std::size_t length);

// A discovery reply: 24 fixed bytes, the MAC-ID at 24-29, cut or padded with zeros to `length`.
std::vector<std::uint8_t> discoveryReply(const Mac& mac, std::size_t length);

// The MAC-ID `offset` steps above `mac`, read as a 48-bit number.
Mac macPlus(const Mac& mac, std::uint64_t offset);

// The `index`-th junk datagram of a flood: assorted lengths (never 30), varying bytes.
std::vector<std::uint8_t> junkDatagram(std::size_t index);

// An IPv4 packet carrying `payload` in UDP from 0.0.0.0 to 255.255.255.255, both at `port`,
// as a device without an address sends it (no UDP checksum, which IPv4 allows).
std::vector<std::uint8_t> broadcastFromNoAddress(const std::vector<std::uint8_t>& payload, std::uint16_t port);

// One log line (without the line feed) for a received datagram.
std::string recordLine(const std::uint8_t* data, std::size_t length, std::size_t realLength,
                       const std::string& from, std::uint16_t fromPort, const std::string& to,
                       const std::string& local);

// The log line (without the line feed) of a device that came up with new settings:
// {"event":"restarted","mac":"02-00-00-00-00-01","address":...,"mask":...,"gateway":...}.
// Its shape tells it apart from the datagram lines, which have no "event".
std::string restartedLine(const Mac& mac, const NewSettings& settings);

}  // namespace netvell::devsim
