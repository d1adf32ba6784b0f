/*
 * Checks how an assignment's exit status is chosen. A table pairs how the assignment ended and how
 * its workers ended with the status expected. A launcher is then run over a link fixture whose
 * message boxes use words of their own, to show the status follows the worker's recorded end and
 * not the text of a box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/assign/link_fixture.h"
#include "tools/cli/cli_arguments.h"
#include "tools/cli/cli_commands.h"
#include "tools/cli/joining_worker_launcher.h"

namespace netvell::cli {
namespace {

constexpr MacId kMac = {0x00, 0x20, 0x4A, 0x12, 0x34, 0x56};

TEST(AssignExitStatusTest, DoneOnlyWhenTheRecordsWereDelivered) {
  struct Row {
    const char* name;
    AssignEnd end;
    std::vector<WorkerEnd> workers;
    int status;
  };
  // HandedOver alone is not success: it is done only with a Delivered worker end, so a handover
  // whose worker reported no end fails.
  for (const Row& row : {
           Row{"worker delivered", AssignEnd::HandedOver, {WorkerEnd::Delivered}, kExitDone},
           Row{"device not found", AssignEnd::HandedOver, {WorkerEnd::DeviceNotFound}, kExitFailed},
           Row{"record 0 failed", AssignEnd::HandedOver, {WorkerEnd::Record0Failed}, kExitFailed},
           Row{"record 7 failed", AssignEnd::HandedOver, {WorkerEnd::Record7Failed}, kExitFailed},
           Row{"worker never ended", AssignEnd::HandedOver, {}, kExitFailed},
           Row{"broadcast to all", AssignEnd::AdvancedSent, {}, kExitDone},
           Row{"broadcast record 7 failed", AssignEnd::AdvancedRecord7Failed, {}, kExitFailed},
           Row{"no adapter chosen", AssignEnd::NoAdapterChosen, {}, kExitFailed},
           Row{"address in use", AssignEnd::AddressInUse, {}, kExitFailed},
           Row{"addresses no device can hold", AssignEnd::UnusableAddresses, {}, kExitBadArguments},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(assignExitStatus(row.end, row.workers), row.status);
  }
}

// Boxes that word every message their own way, as a reworded or translated front end would.
class RewordingBoxes final : public MessageBoxes {
 public:
  // Ignores the message, records a text of its own per box and answers No to questions and OK to
  // the rest, so nothing the launcher reads can come from the wording.
  int show(const std::string&, BoxType type) override {
    shown.push_back(type == BoxType::Information ? "Alles erledigt." : "Etwas ging schief.");
    return type == BoxType::Question ? kIdNo : kIdOk;
  }
  std::vector<std::string> shown;
};

TEST(JoiningWorkerLauncherTest, KeepsHowTheWorkerEndedWhateverItsBoxesSaid) {
  struct Row {
    const char* name;
    bool deviceAnswered;
    WorkerEnd end;
    int status;
  };
  for (const Row& row : {Row{"delivered", true, WorkerEnd::Delivered, kExitDone},
                         Row{"not found", false, WorkerEnd::DeviceNotFound, kExitFailed}}) {
    SCOPED_TRACE(row.name);
    netvell::testing::LinkFixture f;
    f.useTestAdapter();
    // Without a reply the worker finds no device, which gives the DeviceNotFound row.
    if (row.deviceAnswered) f.addReply(kMac, "192.168.72.50");
    RewordingBoxes boxes;
    JoiningWorkerLauncher launcher({f.shared, boxes, f.clock});

    ASSERT_TRUE(launcher.start(netvell::testing::makeJob(kMac), RunHolds{}));
    // join waits for the worker, so its end is recorded before workerEnds is read.
    launcher.join();

    EXPECT_EQ(launcher.workerEnds(), std::vector{row.end});
    EXPECT_EQ(assignExitStatus(AssignEnd::HandedOver, launcher.workerEnds()), row.status);
    EXPECT_EQ(boxes.shown.size(), 1u) << "one box, in words of its own";
  }
}

}  // namespace
}  // namespace netvell::cli
