#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "commission/device_field.h"
#include "link/net/sequence_checker.h"
#include "link/net/socket_layer.h"
#include "link/net/system_error_text.h"

namespace netvell::commission {

// Sends setup records for a plan: a socket of its own beside the device link's, on the same
// socket rules (the SocketLayer's: pinned to the adapter, onto the link itself, destinations
// that cannot be one device refused), but without the pause after every send. It is bound to
// the adapter's address at a port the system picks, so that it never takes a reply away from
// the link's port-30718 sockets (Linux hands a unicast to the socket bound last). The socket
// is made at the first send and closed by the destructor. Used by one thread (checked in
// debug builds).
class RecordWriter {
 public:
  RecordWriter(SocketLayer& sockets, SystemErrorText& errorText, std::uint32_t interfaceIndex,
               NetAddress adapterAddress)
      : sockets_(sockets), errorText_(errorText), interfaceIndex_(interfaceIndex),
        adapterAddress_(adapterAddress) {}
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // One record to the device port of `destination` (first octet most significant).
  RecordSend send(std::uint32_t destination, std::span<const std::uint8_t> record);

 private:
  RecordSend open();
  std::string failure(const char* what);

  SocketLayer& sockets_;
  SystemErrorText& errorText_;
  const std::uint32_t interfaceIndex_;
  const NetAddress adapterAddress_;
  SocketHandle socket_ = kInvalidSocket;
  NETVELL_SEQUENCE_CHECKER(sequence_);
};

}  // namespace netvell::commission
