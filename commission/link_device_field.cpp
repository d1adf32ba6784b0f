/*
 * Carries out discovery, record sending and address probing through the manager's adapter.
 * discover runs the manager's query and turns each answer into a MAC-ID with an address in host
 * order. sendRecord builds its RecordWriter on first use, from the adapter as it is then. probe
 * first asks whether the address is one of this computer's own, then probes the link and reads the
 * neighbour entry for the holder's MAC-ID.
 */
#include "commission/link_device_field.h"

#include <algorithm>

#include "link/error_log_line.h"
#include "link/net/address_text.h"
#include "link/net/neighbour_lookup.h"
#include "link/net/neighbour_room.h"
#include "link/net/own_address_lookup.h"
#include "link/query_and_wait.h"

namespace netvell::commission {

namespace {

// As the Assign command probes a new address.
constexpr int kProbeMaxHops = 2;

}  // namespace

LinkDeviceField::LinkDeviceField(LinkFieldPorts ports) : ports_(ports) {}

Discovery LinkDeviceField::discover(std::chrono::milliseconds wait) {
  NETVELL_CHECK_SEQUENCE(sequence_);
  const QueryAnswers answered = queryAndWait(ports_.manager, ports_.queue, ports_.clock, {wait, WaitFrom::Query});
  // Any outcome but Answered is a failure; the manager's error log gives the reason when it has
  // one.
  if (answered.outcome != QueryOutcome::Answered) {
    return {FieldResult::Failed,
            answered.errorLog.empty() ? "the discovery query could not be sent" : errorLogLine(answered.errorLog),
            {},
            0};
  }
  Discovery discovery{FieldResult::Done, {}, {}, answered.answersNotKept};
  for (const DeviceEntry& entry : answered.answers) {
    // Each answer's address text is parsed and kept in host order, the order probe also takes its
    // address in.
    discovery.answers.push_back({entry.mac, toHostOrder(inetAddr(entry.ipText))});
  }
  return discovery;
}

RecordSend LinkDeviceField::sendRecord(std::uint32_t destination,
                                        std::span<const std::uint8_t> record) {
  NETVELL_CHECK_SEQUENCE(sequence_);
  // The writer is built once, so it keeps the adapter's index and address as they were at the
  // first send.
  if (!writer_) {
    const NetworkAdapter adapter = ports_.manager.getAdapter();
    writer_.emplace(ports_.sockets, ports_.errorText, adapter.getInterfaceIndex(),
                    inetAddr(adapter.getIpAddress()));
  }
  return writer_->send(destination, record);
}

std::string LinkDeviceField::errorDetail(std::uint32_t code) {
  return ports_.errorText.describe(code).value_or("error " + std::to_string(code));
}

AddressCheck LinkDeviceField::probe(std::uint32_t address) {
  const NetAddress destination = toNetworkOrder(address);
  // This computer's addresses are taken, yet a probe on the link would not find them there.
  const OwnAddressLookup own = lookUpOwnAddress(destination);
  // A failed lookup ends the probe with the system's text for its error, and the link is not
  // probed.
  if (own.error != 0) {
    return {ProbeOutcome::Failed, std::nullopt, errorDetail(static_cast<std::uint32_t>(own.error))};
  }
  if (own.own) {
    return {ProbeOutcome::Answered, std::nullopt, {}, true};
  }
  const NetworkAdapter adapter = ports_.manager.getAdapter();
  const ProbeAdapter link{adapter.getInterfaceIndex(), inetAddr(adapter.getIpAddress())};
  const ProbeResult result = ports_.probe.probe(destination, kProbeMaxHops, link);
  AddressCheck check{result.outcome, std::nullopt, {}};
  if (result.outcome == ProbeOutcome::Failed) {
    check.detail = errorDetail(result.errorCode);
  } else if (result.outcome == ProbeOutcome::Answered) {
    const NeighbourLookup neighbour = lookUpNeighbour(destination, link.interfaceIndex);
    // Only a link address of exactly kMacLength bytes becomes the holder; any other size, or no
    // entry at all, leaves the holder empty.
    if (neighbour.entry && neighbour.entry->linkAddress.size() == kMacLength) {
      MacId holder{};
      std::copy_n(neighbour.entry->linkAddress.begin(), kMacLength, holder.begin());
      check.holder = holder;
    }
  }
  return check;
}

std::size_t LinkDeviceField::sendRoom() {
  NETVELL_CHECK_SEQUENCE(sequence_);
  return readNeighbourRoom();
}

}  // namespace netvell::commission
