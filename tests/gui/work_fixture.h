#pragma once

#include "app/commission_window.h"
#include "commission/linux_run_context.h"
#include "frontend/commission_ports.h"
#include "link/net/clock.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/fakes/fake_history_store.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {

// The window's picture into the folder $NETVELL_SCREENSHOTS names, when it names one (to take
// the pictures of docs/screenshots and of the help afresh); nothing otherwise.
void screenshot(QWidget& window, const char* name);

// The main dialog with the commissioning ports over a segment held in memory behind the
// adapter "LAN 1" and a history in memory: for what the program's other windows hold.
class WorkTest : public DialogTest {
 protected:
  WorkTest();

  // Starts the dialog with a working configuration and hands it the commissioning ports.
  void startWithCommissioning();
  // The commissioning window, opened through its menu command.
  CommissionWindow& commissioning();
  // Loads a plan of two rows, so that the table holds what was last loaded.
  void loadTwoRows(CommissionWindow& window);

  SteadyClock clock_;
  FakeDeviceField field_{clock_};
  commission::RunnerLimits limits_;
  FakeHistoryStore history_;

 private:
  class Segment final : public OpenSegment {
   public:
    explicit Segment(commission::DeviceField& field) : field_(field) {}
    commission::DeviceField& field() override { return field_; }

   private:
    commission::DeviceField& field_;
  };
};

}  // namespace netvell::testing
