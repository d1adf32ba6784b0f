/*
 * Builds the commissioning window's dependencies in memory for the GUI tests. FakeSegmentPorts
 * owns a device field, adapter locks, interface tables with one adapter, run limits and a history
 * file in a temporary folder, and ports() wires them into the CommissionPorts a window is built
 * from. CommissionWindowTest opens a window on those ports and records each row the window hands
 * over. It also presses buttons by object name, waits for a run's end, answers confirmation boxes
 * from a script, and reads cells, statuses and the status line. Tests add devices and change
 * limits before open().
 */
#pragma once

// The commissioning window over a segment held in memory, for the tests of its wiring.
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QComboBox>
#include <fstream>
#include <memory>

#include "app/commission_window.h"
#include "app/ip_address_edit.h"
#include "assign/adapter_locks.h"
#include "commission/linux_history_file.h"
#include "commission/linux_run_context.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing::commissioning {

using namespace std::chrono_literals;
using Column = commission::PlanColumn;

// The model the plans use, and the one fill() chooses unless told otherwise.
inline constexpr const char* kModel = "Velmar K-3320-11";

inline std::uint32_t at(int host) { return 0x0A010200u | static_cast<std::uint32_t>(host); }  // 10.1.2.host
// The test devices share the first five bytes and differ only in the last.
inline MacId mac(std::uint8_t last) { return {0x00, 0x20, 0x4A, 0x00, 0x00, last}; }

// A segment behind the adapter "LAN 1" (10.1.2.3/24) held in memory: the window's seam opens
// it, locking the adapter with fake locks, with a real clock and short limits, so a run lasts
// a moment and the GUI thread goes on meanwhile.
class FakeSegmentPorts {
 public:
  // Short discovery and verification rounds keep a run to a moment, while the bounds leave room
  // for a device's 100 ms restart.
  FakeSegmentPorts() {
    AdapterAddresses lan;
    lan.adapterName = "eth-test";
    lan.friendlyName = "LAN 1";
    lan.description = "Test adapter";
    tables.addresses.push_back(lan);
    tables.info.push_back(AdapterInfo{"eth-test", "Test adapter", "10.1.2.3", "255.255.255.0", "10.1.2.1"});
    limits.discoveryWait = 50ms;
    limits.verifyBound = 3s;
    limits.verifyRound = 50ms;
    limits.probes.bound = 2s;
  }

  // A device at 10.1.2.(20 + last) that takes its new address after a short restart.
  void addDevice(std::uint8_t last, std::optional<std::uint32_t> movesTo = std::nullopt) {
    FakeDeviceField::Device device;
    device.address = at(20 + last);
    // Without movesTo the device keeps its address, so a verification waits out
    // limits.verifyBound.
    device.restartsAt = movesTo;
    device.restartTakes = 100ms;
    field.addDevice(mac(last), device);
  }

  // Each call builds new ports over the same members, so windows opened one after another share
  // the field, the locks and the history.
  CommissionPorts ports() {
    return CommissionPorts{tables,
                           [this](const AdapterChoice& choice) {
                             // A lock not taken becomes a Busy opening whose text names the
                             // holder; a taken lock moves into the Segment and is held until that
                             // Segment is destroyed.
                             AdapterLockResult locked = locks.tryLock(choice.adapterId);
                             if (locked.outcome != AdapterLockOutcome::Taken) {
                               return SegmentOpening{SegmentEnd::Busy, nullptr,
                                                     AdapterBusyText(choice.friendlyName, choice.adapterId, locked.holder)};
                             }
                             return SegmentOpening{SegmentEnd::Opened,
                                                   std::make_unique<Segment>(field, std::move(locked.lock)), {}};
                           },
                           clock,
                           limits,
                           historyStore,
                           commission::linuxRunContext()};
  }

  std::vector<commission::HistoryEntry> history() const { return historyStore.read().entries; }

  SteadyClock clock;
  FakeDeviceField field{clock};
  FakeAdapterLocks locks;
  FakeInterfaceTables tables;
  commission::RunnerLimits limits;
  QTemporaryDir state;
  // Declared after state, so the temporary folder exists before its path is taken.
  commission::LinuxHistoryFile historyStore{state.filePath(QStringLiteral("netvell/history.jsonl")).toStdString()};

 private:
  // Keeps the adapter lock alive for as long as the window holds the opened segment.
  class Segment final : public OpenSegment {
   public:
    Segment(commission::DeviceField& field, AdapterLock lock) : field_(field), lock_(std::move(lock)) {}
    commission::DeviceField& field() override { return field_; }

   private:
    commission::DeviceField& field_;
    AdapterLock lock_;
  };
};

class CommissionWindowTest : public ::testing::Test {
 protected:
  CommissionWindow& open() {
    // The hand-over callback records the row and reports success.
    window_ = std::make_unique<CommissionWindow>(segment_.ports(), [this](const frontend::FormRow& row) {
      handedOver_.push_back(row);
      return true;
    });
    window_->show();
    return *window_;
  }

  void press(const char* name) {
    auto* button = window_->findChild<QPushButton*>(QString::fromLatin1(name));
    // Both checks name the button, so a missing or disabled one is reported by name instead of
    // failing at the click.
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
  }
  // Presses a button that starts a run and waits for the run's end.
  void run(const char* name) {
    press(name);
    // 15 s is far beyond a run under the short limits, so this fails only when a run hangs.
    ASSERT_TRUE(waitUntil([this] { return !window_->isRunning(); }, 15s)) << name << " did not end";
  }
  void answerConfirmation(QMessageBox::StandardButton answer) {
    // Armed before the press, since the modal box shows while the press is handled.
    whenShown<QMessageBox>([answer](QMessageBox* box) { box->button(answer)->click(); });
  }

  QString cell(int row, Column column) const {
    return window_->model().data(window_->model().cellIndex(row, column), Qt::DisplayRole).toString();
  }
  QVariant cellRole(int row, Column column, int role) const {
    return window_->model().data(window_->model().cellIndex(row, column), role);
  }
  QString status() const { return window_->findChild<QLabel*>(QStringLiteral("status"))->text(); }
  std::vector<QString> statuses() const {
    std::vector<QString> words;
    for (int row = 0; row < window_->model().rowCount(); ++row) words.push_back(cell(row, Column::Status));
    return words;
  }
  std::string writePlan(const std::string& text) {
    const std::string path = folder_.filePath(QStringLiteral("plan.csv")).toStdString();
    // The temporary stream flushes and closes at the end of the statement, so the file is complete
    // when the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  void fill(std::uint32_t first, std::uint32_t gateway, const QString& model = QString::fromLatin1(kModel)) {
    window_->findChild<IpAddressEdit*>(QStringLiteral("firstAddress"))->setValue(first);
    window_->findChild<IpAddressEdit*>(QStringLiteral("fillGateway"))->setValue(gateway);
    auto* models = window_->findChild<QComboBox*>(QStringLiteral("fillModel"));
    models->setCurrentIndex(models->findText(model));
    // Fill is a run of its own, so fill() waits for it like the other buttons.
    run("fillAddresses");
  }

  QTemporaryDir folder_;
  FakeSegmentPorts segment_;
  std::vector<frontend::FormRow> handedOver_;
  // Declared last, so the window is destroyed before segment_ and the folders it uses.
  std::unique_ptr<CommissionWindow> window_;
};

}  // namespace netvell::testing::commissioning
