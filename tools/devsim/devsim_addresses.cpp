/*
 * Finds and adds the IPv4 addresses the simulated devices use. listIpv4Addresses dumps the
 * kernel's address records, and placeFor picks the interface and prefix a new address belongs to
 * among them. addAddress then sends newAddressRequest's RTM_NEWADDR message through
 * lookUpRtnetlink, treating EEXIST as success.
 */
#include "tools/devsim/devsim_addresses.h"

#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "link/net/netlink_dump.h"

namespace netvell::devsim {

namespace {

std::uint32_t maskOf(int prefixLength) {
  // Prefix 0 is taken apart because shifting a 32-bit value by 32 is undefined; for example, 24
  // gives 0xFFFFFF00.
  return prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength);
}

std::uint32_t addressOf(const RawAddress& raw) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index) {
    value = value << 8 | raw.bytes[index];
  }
  return value;
}

void appendBytes(std::vector<std::uint8_t>& message, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  message.insert(message.end(), bytes, bytes + size);
  // Pads with zeros to the netlink alignment of four bytes, so each following part starts aligned.
  message.resize(NLMSG_ALIGN(message.size()), 0);
}

void appendAddressAttribute(std::vector<std::uint8_t>& message, std::uint16_t type, std::uint32_t address) {
  // RTA_LENGTH(4) covers the attribute header plus the four address bytes, which follow most
  // significant first.
  const rtattr header{static_cast<unsigned short>(RTA_LENGTH(4)), type};
  const std::uint8_t octets[4] = {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                                  static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
  message.insert(message.end(), reinterpret_cast<const std::uint8_t*>(&header),
                 reinterpret_cast<const std::uint8_t*>(&header) + sizeof header);
  appendBytes(message, octets, sizeof octets);
}

}  // namespace

std::vector<std::uint8_t> newAddressRequest(std::uint32_t interfaceIndex, std::uint32_t address,
                                            int prefixLength, std::uint32_t sequence) {
  // Room for nlmsghdr is kept at the front and filled last, once the total length is known.
  std::vector<std::uint8_t> message(sizeof(nlmsghdr), 0);
  ifaddrmsg header{};
  header.ifa_family = AF_INET;
  header.ifa_prefixlen = static_cast<unsigned char>(prefixLength);
  header.ifa_scope = RT_SCOPE_UNIVERSE;
  header.ifa_index = interfaceIndex;
  appendBytes(message, &header, sizeof header);
  appendAddressAttribute(message, IFA_LOCAL, address);
  appendAddressAttribute(message, IFA_ADDRESS, address);
  if (prefixLength < 31) {  // /31 and /32 have no broadcast address
    appendAddressAttribute(message, IFA_BROADCAST, address | ~maskOf(prefixLength));
  }
  nlmsghdr top{};
  top.nlmsg_len = static_cast<std::uint32_t>(message.size());
  top.nlmsg_type = RTM_NEWADDR;
  // NLM_F_EXCL makes an address already present fail with EEXIST instead of being replaced.
  top.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | NLM_F_CREATE | NLM_F_EXCL;
  top.nlmsg_seq = sequence;
  std::memcpy(message.data(), &top, sizeof top);
  return message;
}

std::optional<AddressPlace> placeFor(const std::vector<AddressRecord>& addresses, std::uint32_t address) {
  std::optional<AddressPlace> best;
  for (const AddressRecord& record : addresses) {
    // Non-IPv4 records and prefixes over 32, which maskOf could not shift, are skipped.
    if (record.address.family != AF_INET || record.prefixLength > 32) {
      continue;
    }
    const int prefix = record.prefixLength;
    const std::uint32_t own = addressOf(record.address);
    // An exact match wins at once, before any subnet.
    if (own == address) {
      return AddressPlace{record.index, prefix, true};
    }
    const std::uint32_t mask = maskOf(prefix);
    if (prefix < 32 && (own & mask) == (address & mask) && (!best || prefix > best->prefixLength)) {
      best = AddressPlace{record.index, prefix, false};
    }
  }
  return best;
}

int listIpv4Addresses(std::vector<AddressRecord>& addresses) {
  std::vector<std::vector<std::uint8_t>> messages;
  // Records are parsed even when the dump reports an error, and messages that do not parse are
  // skipped; the error is still returned.
  const int error = dumpRtnetlink(RTM_GETADDR, AF_INET, messages);
  addresses.clear();
  for (const auto& message : messages) {
    if (const std::optional<AddressRecord> record = parseAddressMessage(message)) {
      addresses.push_back(*record);
    }
  }
  return error;
}

int addAddress(std::uint32_t interfaceIndex, std::uint32_t address, int prefixLength) {
  std::vector<std::vector<std::uint8_t>> answer;
  const int error = lookUpRtnetlink(newAddressRequest(interfaceIndex, address, prefixLength, kLookupSequence), answer);
  // EEXIST counts as success, so adding an address twice is harmless.
  return error == EEXIST ? 0 : error;
}

}  // namespace netvell::devsim
