#pragma once

// A virtual X display (Xvfb) of a test's own, inside a namespace of its lab, for the tests
// that drive a desktop program with xdotool.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/net/support/netns_lab.h"

namespace netvell::testing {

inline bool onPath(const std::string& program) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (access((std::string(folder) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Starts Xvfb in `ns` on a display number it picks itself (no race with other servers on the
// machine), never resetting between clients. The server, with `display` set, once it has
// named its display; null, with `failure` saying why, when it did not. The caller still checks
// that an X client gets through.
inline LabProcess* startXvfb(NetnsLab& lab, const std::string& ns, int& display, std::string& failure) {
  using namespace std::chrono_literals;
  ProcessSpec xvfb(ns, {"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  xvfb.readyLine = "";
  LabProcess* server = lab.start(xvfb);
  if (server == nullptr) {
    failure = "Xvfb did not start\n";
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string printed;
  while (printed.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    printed = server->output();
  }
  if (printed.find('\n') == std::string::npos) {
    failure = "Xvfb printed \"" + printed + "\" and:\n" + server->errorOutput();
    server->stop();
    return nullptr;
  }
  display = std::atoi(printed.c_str());
  return server;
}

}  // namespace netvell::testing
