#include "assign/setup_worker.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "assign/record_delivery.h"

namespace netvell {

namespace {

// The discovery replies get this long to arrive, counted from the worker's start.
constexpr std::chrono::milliseconds kReplyWait{2001};

// Progress changes are skipped until the main window has published its bar.
void setSharedProgress(SharedValues& shared, int position) {
  if (ProgressBar* bar = shared.progressBar.load()) {
    bar->setPosition(position);
  }
}

// Sleeps until at least kReplyWait has passed since `start`. A sleep may end early, so the
// remainder is measured again and slept again; the thread never spins.
void waitForReplies(Clock& clock, Clock::TimePoint start) {
  for (auto elapsed = clock.now() - start; elapsed < kReplyWait; elapsed = clock.now() - start) {
    clock.sleepFor(std::chrono::ceil<std::chrono::milliseconds>(kReplyWait - elapsed));
  }
}

}  // namespace

WorkerEnd SetupWorker(const SetupJob* job, WorkerPorts ports, std::string* foundAddress) {
  const Clock::TimePoint start = ports.clock.now();
  if (job == nullptr) {
    return WorkerEnd::NoJob;
  }
  waitForReplies(ports.clock, start);

  // The address comes back from this very lookup: another worker's lookup cannot change it.
  XportManager* manager = ports.shared.xportManager.load();
  std::string address;
  std::vector<std::string> otherAddresses;
  if (manager == nullptr || manager->findDevice(job->bytes.data(), &address, &otherAddresses) != 1) {
    ports.boxes.show("Device Not Found!", BoxType::Warning);
    setSharedProgress(ports.shared, 0);
    return WorkerEnd::DeviceNotFound;
  }
  if (foundAddress != nullptr) *foundAddress = address;
  // The earliest answer still decides; that another host answered for the device is said.
  if (LookupWarnings* warnings = ports.shared.lookupWarnings.load(); warnings != nullptr && !otherAddresses.empty()) {
    DeviceLookup lookup{{}, address, std::move(otherAddresses)};
    std::copy_n(job->bytes.begin(), kMacLength, lookup.mac.begin());
    warnings->answeredFromSeveral(lookup);
  }

  // Windows hands records for an address outside the adapter's subnets to a gateway, which
  // would pass them on or drop them: refused with the reason before anything is sent.
  if (const std::optional<std::string> refusal = manager->offLinkRefusal(address)) {
    ReportFailure(*refusal, ports.shared, ports.boxes);
    return WorkerEnd::Record0Failed;
  }

  const RecordDelivery toDevice{
      [manager, &address](const std::uint8_t* data, std::size_t length) {
        return manager->sendToClient(address, data, length);
      },
      [&shared = ports.shared](int position) { setSharedProgress(shared, position); }};
  switch (DeliverRecords(&job->bytes[SetupJob::kRecord0Offset],
                         &job->bytes[SetupJob::kRecord7Offset], toDevice, ports.shared,
                         ports.boxes)) {
    case DeliveryEnd::Delivered:
      return WorkerEnd::Delivered;
    case DeliveryEnd::Record0Failed:
      return WorkerEnd::Record0Failed;
    case DeliveryEnd::Record7Failed:
      break;
  }
  return WorkerEnd::Record7Failed;
}

void ReportFailure(std::string text, SharedValues& shared, MessageBoxes& boxes) {
  XportManager* manager = shared.xportManager.load();
  if (shared.advancedMode.load() && manager != nullptr) {
    text += manager->takeErrorLog();
  }
  boxes.show(text, BoxType::Warning);
  setSharedProgress(shared, 0);
}

WorkerEnd WorkerRun::operator()() {
  // Taken now: once the worker has shown its outcome, it touches nothing shared but its holds
  // and this log.
  AssignmentLog* const log = ports_.shared.assignmentLog.load();
  std::string foundAt;
  const WorkerEnd end = SetupWorker(&job_, ports_, &foundAt);
  // The last record has gone out or the run has failed: the adapter is free for the next run.
  holds_.adapter.release();
  holds_.run.release();
  if (log != nullptr) {
    holds_.facts.end = end;
    if (!foundAt.empty()) holds_.facts.foundAt = std::move(foundAt);
    log->record(holds_.facts);
  }
  return end;
}

bool DetachedWorkerLauncher::start(const SetupJob& job, RunHolds holds) {
  try {
    std::thread(WorkerRun(job, ports_, std::move(holds))).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace netvell
