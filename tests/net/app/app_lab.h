#pragma once

// The real netvell program over a real network: it runs in the host namespace of the standard
// topology on a virtual display of its own (Xvfb), and a test drives its windows with the
// keyboard and the mouse as a person would (xdotool), reading message boxes through the
// clipboard (the program's boxes copy their text on Ctrl+C; xclip reads it). The target that
// includes this defines NETVELL_APP, the program's path.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/net/support/lab_history.h"
#include "tests/net/support/netns_lab.h"
#include "tests/net/support/virtual_display.h"

namespace netvell::testing {

using namespace std::chrono_literals;

// The main window's title, by which the tests find it on the display.
constexpr const char* kCaption = "Dorrek Netvell - V1.5";

class AppLabTest : public NetnsTopologyTest {
 protected:
  void SetUp() override {
    NetnsTopologyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* tool : {"Xvfb", "xdotool", "xclip"}) {
      if (!onPath(tool)) {
        const std::string reason = std::string(tool) + " is not installed";
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true") {
          FAIL() << reason;
        }
        GTEST_SKIP() << reason;
      }
    }
    ASSERT_FALSE(simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
    std::filesystem::create_directories(lab().path("work"));
    std::filesystem::create_directories(lab().path("runtime"));
    chmod(lab().path("runtime").c_str(), 0700);

    // The display lives in the host namespace too, so nothing of the test leaves the lab.
    std::string failures;
    for (int attempt = 0; attempt < 3 && display_ < 0; ++attempt) failures += startDisplay();
    ASSERT_GE(display_, 0) << "no virtual display answered:\n" << failures;
  }

  // Starts Xvfb on a display number it picks itself (no race with other servers on the
  // machine), never resetting between clients, and keeps it only once an X client gets through.
  // An empty text when it did, else what went wrong.
  std::string startDisplay() {
    std::string failure;
    LabProcess* server = startXvfb(lab(), topology().host, display_, failure);
    if (server == nullptr) return failure;
    if (x({"xdotool", "getdisplaygeometry"})) return {};
    display_ = -1;
    server->stop();
    return "no X client got through to Xvfb:\n" + server->errorOutput();
  }

  // Starts netvell in the host namespace, in a working folder with the three presets.
  LabProcess* startProgram(const std::string& ip, const std::string& gateway,
                           const std::string& netmask = "255.255.255.0") {
    std::ofstream(lab().path("work/Netvell.config"))
        << "NEWIP;" << ip << "\nNEWnetmask;" << netmask << "\nNEWgateway;" << gateway << "\n";
    ProcessSpec program(topology().host, {NETVELL_APP});
    program.workingDirectory = lab().path("work");
    program.environment = displayEnvironment();
    program.environment.push_back("XDG_CONFIG_HOME=" + lab().path("work"));
    program.environment.push_back("XDG_STATE_HOME=" + lab().path("state"));
    program.readyLine = "";
    return lab().start(program);
  }

  std::vector<std::string> displayEnvironment() {
    return {"DISPLAY=:" + std::to_string(display_), "HOME=" + lab().path("work"),
            "XDG_RUNTIME_DIR=" + lab().path("runtime"), "QT_QPA_PLATFORM=xcb"};
  }

  // Runs an X client in the host namespace to its end; its output, or nullopt on failure.
  std::optional<std::string> x(std::vector<std::string> argv, std::chrono::milliseconds timeout = 10s) {
    ProcessSpec spec(topology().host, std::move(argv));
    spec.environment = displayEnvironment();
    spec.readyLine = "";
    LabProcess* client = lab().start(spec);
    if (client == nullptr) return std::nullopt;
    const int status = client->waitExit(timeout);
    if (status != 0) {
      client->stop();
      return std::nullopt;
    }
    return client->output();
  }

  // The id of a window with exactly this title, other than `seen`, once one shows.
  std::string waitForWindow(const std::string& title, const std::string& seen = "") {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto found = x({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
      std::istringstream ids(found.value_or(""));
      for (std::string id; std::getline(ids, id);) {
        if (!id.empty() && id != seen) return id;
      }
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }

  // The ids of the program's windows on the display now, its menus included.
  std::vector<std::string> programWindows() {
    std::vector<std::string> windows;
    std::istringstream ids(x({"xdotool", "search", "--onlyvisible", "--class", "^netvell$"}).value_or(""));
    for (std::string id; std::getline(ids, id);) {
      if (!id.empty()) windows.push_back(id);
    }
    return windows;
  }

  // Waits until a window of the program shows that is not among `before` (a menu opened);
  // false after `bound`.
  bool waitForNewWindow(const std::vector<std::string>& before, std::chrono::seconds bound = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const std::string& id : programWindows()) {
        if (std::find(before.begin(), before.end(), id) == before.end()) return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Waits until the window `id` is gone (a box answered by a key closes a moment later).
  bool waitGone(const std::string& title, const std::string& id) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto found = x({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
      if (found.value_or("").find(id) == std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  bool keys(const std::string& window, std::vector<std::string> names) {
    if (!x({"xdotool", "windowfocus", "--sync", window})) return false;
    names.insert(names.begin(), {"xdotool", "key", "--delay", "40"});
    return x(names).has_value();
  }

  bool type(const std::string& text) {
    return x({"xdotool", "type", "--delay", "40", text}).has_value();
  }

  // The window id and text of the next message box (caption "netvell") that shows.
  std::pair<std::string, std::string> readBox() {
    const std::string box = waitForWindow("netvell", lastBox_);
    if (box.empty() || !keys(box, {"ctrl+c"})) return {};
    lastBox_ = box;
    // The copy reaches the clipboard when the program's GUI thread takes the key.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      text = x({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).value_or("");
      if (!text.empty() && text != lastText_) break;
      std::this_thread::sleep_for(100ms);
    }
    lastText_ = text;
    return {box, text};
  }

  // Answers the main window's adapter questions: No until the adapter of segment a is
  // offered, then Yes.
  void chooseSegmentA() {
    constexpr int kAtMostAsked = 4;  // the topology's adapters, with room to spare
    for (int question = 0; question < kAtMostAsked; ++question) {
      const auto [box, text] = readBox();
      ASSERT_FALSE(box.empty()) << "no adapter question";
      ASSERT_NE(text.find("Do you want to use this network-adapter?"), std::string::npos) << text;
      const bool segmentA = text.find(topology().a.hostAddress) != std::string::npos;
      ASSERT_TRUE(keys(box, {segmentA ? "y" : "n"}));
      ASSERT_TRUE(waitGone("netvell", box));
      if (segmentA) return;
    }
    FAIL() << "segment a's adapter was never offered";
  }

  // Whether the lab's history holds `count` lines within `bound`.
  bool historyHasLines(std::size_t count, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (labHistoryLines(lab()).size() < count) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }

  // Waits for the run `run` of the window titled `title` to begin (its title then says
  // "title - run") and to end (the title alone again).
  // `whileRunning` is called once the run is seen going (for a screenshot of it).
  ::testing::AssertionResult waitForRun(const std::string& window, const std::string& title, const std::string& run,
                                        std::chrono::seconds bound = 60s,
                                        const std::function<void()>& whileRunning = {}) {
    const std::string running = title + " - " + run;
    bool begun = false;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string shown = x({"xdotool", "getwindowname", window}).value_or("");
      while (!shown.empty() && shown.back() == '\n') shown.pop_back();
      if (shown == running && !begun) {
        begun = true;
        if (whileRunning) whileRunning();
      }
      if (begun && shown == title) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(100ms);
    }
    return ::testing::AssertionFailure() << run << (begun ? " did not end" : " did not begin");
  }

  int display_ = -1;
  std::string lastBox_;
  std::string lastText_;
};

}  // namespace netvell::testing
