/*
 * Sends setup records over a UDP socket that is made at the first send: open creates it, pins it
 * to the adapter's interface and binds it to the adapter's address at a port the system picks, and
 * send then sends each record to the device port of its destination. Every failure comes back as a
 * Failed RecordSend whose text failure builds from the socket layer's last error code.
 */
#include "commission/record_writer.h"

#include "link/datagrams.h"
#include "link/net/address_text.h"

namespace netvell::commission {

RecordWriter::~RecordWriter() {
  if (socket_ != kInvalidSocket) sockets_.closeSocket(socket_);
}

// When the error text has no description for the code, the raw number is shown instead, as "error
// 10054".
std::string RecordWriter::failure(const char* what) {
  const std::uint32_t code = sockets_.lastErrorCode();
  return std::string(what) + " failed: " +
         errorText_.describe(code).value_or("error " + std::to_string(code));
}

RecordSend RecordWriter::open() {
  const SocketHandle created = sockets_.createUdpSocket();
  if (created == kInvalidSocket) return {FieldResult::Failed, failure("creating the record socket")};
  std::string problem;
  if (!sockets_.pinToInterface(created, interfaceIndex_)) {
    problem = failure("tying the record socket to the adapter");
  } else if (!sockets_.bindTo(created, adapterAddress_, 0)) {
    problem = failure("binding the record socket");
  }
  // On either failure the new socket is closed here and socket_ stays invalid, so the next send
  // tries the whole of open again.
  if (!problem.empty()) {
    sockets_.closeSocket(created);
    return {FieldResult::Failed, problem};
  }
  socket_ = created;
  return {FieldResult::Done, {}};
}

RecordSend RecordWriter::send(std::uint32_t destination, std::span<const std::uint8_t> record) {
  NETVELL_CHECK_SEQUENCE(sequence_);
  if (socket_ == kInvalidSocket) {
    RecordSend opened = open();
    if (opened.result == FieldResult::Failed) return opened;
  }
  const long sent = sockets_.sendTo(socket_, record.data(), record.size(),
                                    toNetworkOrder(destination), kDevicePort);
  if (sent < 0) return {FieldResult::Failed, failure("sending")};
  // A short send counts as a failure: 40 bytes of a 100-byte record gives "only 40 of 100 bytes
  // were sent".
  if (static_cast<std::size_t>(sent) < record.size()) {
    return {FieldResult::Failed, "only " + std::to_string(sent) + " of " +
                                     std::to_string(record.size()) + " bytes were sent"};
  }
  return {FieldResult::Done, {}};
}

}  // namespace netvell::commission
