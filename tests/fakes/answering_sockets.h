#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/datagrams.h"
#include "link/net/address_text.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/fakes/fake_socket_layer.h"

namespace netvell::testing {

// The fake socket layer with devices on the segment: each discovery query that goes out is
// answered at once by every device in `answers`, in that order, announced as the readiness
// delivery would. Set `answers` before the query goes out. `afterQuery`, when set, is called
// with the query's number (from 1) once its answers are in, on the sending thread.
class AnsweringSockets final : public SocketLayer {
 public:
  struct Answer {
    MacId mac{};
    std::string from;  // dotted
  };

  explicit AnsweringSockets(FakeSocketLayer& fake) : fake_(fake) {}
  SocketHandle createUdpSocket() override { return fake_.createUdpSocket(); }
  bool enableReuseAddress(SocketHandle s) override { return fake_.enableReuseAddress(s); }
  bool enableBroadcast(SocketHandle s) override { return fake_.enableBroadcast(s); }
  bool pinToInterface(SocketHandle s, std::uint32_t i) override { return fake_.pinToInterface(s, i); }
  bool bindTo(SocketHandle s, NetAddress a, std::uint16_t p) override { return fake_.bindTo(s, a, p); }
  void notifyReadable(SocketHandle s, NotificationWindow* w) override { fake_.notifyReadable(s, w); }
  long sendTo(SocketHandle s, const std::uint8_t* data, std::size_t length, NetAddress to,
              std::uint16_t port) override {
    const long sent = fake_.sendTo(s, data, length, to, port);
    if (sent > 0 && length == kDiscoveryQuery.size()) {
      for (const Answer& answer : answers) fake_.deliver(s, discoveryReply(answer.mac), inetAddr(answer.from));
      ++queries_;
      if (afterQuery) afterQuery(queries_);
    }
    return sent;
  }
  long receiveFrom(SocketHandle s, std::uint8_t* b, std::size_t c, NetAddress* from) override {
    return fake_.receiveFrom(s, b, c, from);
  }
  void closeSocket(SocketHandle s) override { fake_.closeSocket(s); }
  std::uint32_t lastErrorCode() const override { return fake_.lastErrorCode(); }

  std::vector<Answer> answers;
  std::function<void(int query)> afterQuery;

 private:
  FakeSocketLayer& fake_;
  int queries_ = 0;
};

}  // namespace netvell::testing
