#include "assign/assign_command.h"

#include <algorithm>

#include "assign/address_rules.h"
#include "assign/record_delivery.h"
#include "assign/setup_records.h"
#include "link/net/address_text.h"

namespace netvell {

namespace {

// The address probe looks no further than the local segment and one router.
constexpr int kProbeMaxHops = 2;

// Records a broadcast that went out, or failed to, where the program keeps its records.
void recordBroadcast(SharedValues& shared, AssignmentFacts facts, WorkerEnd end) {
  if (AssignmentLog* log = shared.assignmentLog.load()) {
    facts.foundAt = "255.255.255.255";
    facts.end = end;
    log->record(facts);
  }
}

// Advanced Mode: confirm, then broadcast both records to every device on the segment.
AssignEnd BroadcastToAll(const SetupRecords& records, XportManager& manager, AssignPorts ports,
                         const AssignmentFacts& facts) {
  const std::string question =
      "All Velmar devices will set to the same IP address with broadcast message on this "
      "network:\n" +
      manager.getNicFriendlyName() + "\nAre you sure? ";
  if (ports.boxes.show(question, BoxType::Question) != kIdYes) {
    ports.dialog.setProgress(0);
    return AssignEnd::AdvancedDeclined;
  }

  const RecordDelivery toAll{
      [&manager](const std::uint8_t* data, std::size_t length) {
        return manager.broadcastToClients(data, length);
      },
      [&dialog = ports.dialog](int position) { dialog.setProgress(position); }};
  switch (DeliverRecords(records.record0.data(), records.record7.data(), toAll, ports.shared,
                         ports.boxes)) {
    case DeliveryEnd::Delivered:
      recordBroadcast(ports.shared, facts, WorkerEnd::Delivered);
      return AssignEnd::AdvancedSent;
    case DeliveryEnd::Record0Failed:
      ports.dialog.setProgress(0);
      recordBroadcast(ports.shared, facts, WorkerEnd::Record0Failed);
      return AssignEnd::AdvancedRecord0Failed;
    case DeliveryEnd::Record7Failed:
      break;
  }
  ports.dialog.setProgress(0);
  recordBroadcast(ports.shared, facts, WorkerEnd::Record7Failed);
  return AssignEnd::AdvancedRecord7Failed;
}

}  // namespace

AssignEnd RunAssignCommand(AssignPorts ports) {
  AssignDialog& dialog = ports.dialog;
  const auto warn = [&ports](const char* text) { ports.boxes.show(text, BoxType::Warning); };
  const auto fail = [&ports, &dialog](std::string text) {
    ReportFailure(std::move(text), ports.shared, ports.boxes);
    dialog.setProgress(0);
  };

  const AssignForm form = dialog.readForm();
  const DeviceClass deviceClass = DeviceClassFromModel(form.deviceModel);
  dialog.setDeviceClass(deviceClass);
  if (deviceClass == kNoKnownModel) {
    warn("Select a device, please!");
    return AssignEnd::NoModel;
  }
  // Addresses no device can hold are refused before anything is probed or sent, in Advanced
  // Mode too, where every device of the segment would take them.
  const DeviceAddresses settings{form.newIp, form.newNetmask, form.newGateway};
  if (const std::vector<BrokenRule> broken = brokenRules(settings); !broken.empty()) {
    ports.boxes.show(brokenRuleText(broken.front(), settings), BoxType::Warning);
    return AssignEnd::UnusableAddresses;
  }
  // A run under way owns the manager's adapter, sockets, table and progress bar: refused
  // before any of them, the bar included, is touched. Released when this command ends,
  // unless a worker takes it over.
  RunHolds holds{ports.shared.assignRuns.tryBegin(), AdapterLock(), AssignmentFacts()};
  if (!holds.run.held()) {
    warn("An assignment is still running. Please wait until it has finished.");
    return AssignEnd::StillRunning;
  }
  dialog.setProgress(20);

  // Before the adapter is chosen: wherever the routing table leads.
  switch (ports.probe.probe(inetAddr(form.newIpText), kProbeMaxHops, std::nullopt).outcome) {
    case ProbeOutcome::Answered:
      warn("Device with this IP address is already available!");
      dialog.setProgress(0);
      return AssignEnd::AddressInUse;
    case ProbeOutcome::Failed:
      // Not knowing is no licence to take the address: two devices would share it.
      warn("Unable to check whether this IP address is in use!");
      dialog.setProgress(0);
      return AssignEnd::AddressCheckFailed;
    case ProbeOutcome::Silent:
      break;
  }

  XportManager* manager = ports.shared.xportManager.load();
  if (manager == nullptr) {
    warn("Xport Manager error!");
    return AssignEnd::NoManager;
  }
  // The sockets opened later in this command bind to the adapter chosen next.
  manager->closeSockets();

  const int index = dialog.chooseAdapter();
  if (index < 0) {
    dialog.setProgress(0);
    return AssignEnd::NoAdapterChosen;
  }

  MacId mac{};
  std::transform(form.macOctets.begin(), form.macOctets.end(), mac.begin(),
                 ParseMacOctet);
  dialog.setProgress(30);
  dialog.setProgress(40);

  // The choice names an entry of the list it built; an index past it (an empty list) is
  // refused before it is used.
  const std::vector<AdapterCandidate>& adapters = dialog.adapters();
  if (static_cast<std::size_t>(index) >= adapters.size()) {
    fail("There are not any available network card!");
    return AssignEnd::NoAdapters;
  }
  if (!manager->takeErrorLog().empty()) {
    fail("Network error!");
    return AssignEnd::NetworkError;
  }
  manager->setNicFriendlyName(adapters[static_cast<std::size_t>(index)].friendlyName);
  manager->resolveAdapter(kIpVersion4);
  if (std::string errors = manager->takeErrorLog(); !errors.empty()) {
    fail(std::move(errors));
    return AssignEnd::AdapterError;
  }
  // Held until the last record has gone out, so that another program on this adapter cannot
  // take the replies of our query.
  const NetworkAdapter adapter = manager->getAdapter();
  AdapterLockResult locked = ports.adapterLocks.tryLock(adapter.getAdapterId());
  switch (locked.outcome) {
    case AdapterLockOutcome::Taken:
      holds.adapter = std::move(locked.lock);
      break;
    case AdapterLockOutcome::Busy:
      fail(AdapterBusyText(adapter.getFriendlyName(), adapter.getAdapterId(), locked.holder));
      return AssignEnd::AdapterBusy;
    case AdapterLockOutcome::Failed:
      fail(AdapterLockFailedText(adapter.getFriendlyName(), adapter.getAdapterId(),
                                 locked.detail));
      return AssignEnd::AdapterLockFailed;
  }
  dialog.setProgress(50);

  const SetupRecords records =
      BuildSetupRecords(deviceClass, form.newIp, form.newNetmask, form.newGateway);
  holds.facts = {adapter.getFriendlyName(), adapter.getIpAddress(), form.deviceModel, mac,
                 std::nullopt, form.newIp, form.newNetmask, form.newGateway, WorkerEnd::NoJob};
  if (ports.shared.advancedMode.load()) {
    holds.facts.mac.reset();  // every device on the segment
    return BroadcastToAll(records, *manager, ports, holds.facts);
  }

  SetupJob job;
  auto next = std::copy(mac.begin(), mac.end(), job.bytes.begin());
  next = std::copy(records.record0.begin(), records.record0.end(), next);
  std::copy(records.record7.begin(), records.record7.end(), next);
  // The worker's wait runs from its own start, so it starts before the query goes out.
  if (!ports.launcher.start(job, std::move(holds))) {
    fail("Unable to start the setup worker!");
    return AssignEnd::WorkerNotStarted;
  }
  manager->discoverDevices();
  return AssignEnd::HandedOver;
}

}  // namespace netvell
