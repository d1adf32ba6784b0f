#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/adapter_candidate.h"
#include "adapters/message_boxes.h"
#include "assign/adapter_locks.h"
#include "assign/setup_worker.h"
#include "assign/shared_values.h"
#include "link/net/reachability_probe.h"

namespace netvell {

// What the form hands to the Assign command after its reading exchange.
struct AssignForm {
  std::string deviceModel;
  std::array<std::string, 6> macOctets;
  std::uint32_t newIp = 0;  // first octet in the most significant byte
  std::uint32_t newNetmask = 0;
  std::uint32_t newGateway = 0;
  std::string newIpText;  // the dotted text of the new IP address field
};

// The main window as the Assign command sees it. All calls come on the dialog thread.
class AssignDialog {
 public:
  virtual ~AssignDialog() = default;
  // UpdateData in the reading direction; the command goes on whatever it reports.
  virtual AssignForm readForm() = 0;
  virtual void setDeviceClass(int deviceClass) = 0;  // m_nDeviceClass
  // ChooseAdapter: rebuilds adapters() and returns an index into it, or -1.
  virtual int chooseAdapter() = 0;
  virtual const std::vector<AdapterCandidate>& adapters() const = 0;
  virtual void setProgress(int position) = 0;  // m_progressCtrl, on the dialog thread
};

struct AssignPorts {
  AssignDialog& dialog;
  MessageBoxes& boxes;
  ReachabilityProbe& probe;
  WorkerLauncher& launcher;
  SharedValues& shared;
  AdapterLocks& adapterLocks;
};

// How a run of the Assign command ended.
enum class AssignEnd {
  NoModel,
  UnusableAddresses,  // the new settings break a rule of assign/address_rules.h; nothing probed
  StillRunning,  // an earlier run has not ended; nothing of it was touched
  AddressInUse,
  AddressCheckFailed,
  NoManager,
  NoAdapterChosen,
  NoAdapters,
  NetworkError,
  AdapterError,
  AdapterBusy,        // another program holds the adapter
  AdapterLockFailed,  // the adapter could not be locked
  WorkerNotStarted,
  HandedOver,
  AdvancedDeclined,
  AdvancedRecord0Failed,
  AdvancedRecord7Failed,
  AdvancedSent,
};

// The MAC-ID octet of one field, read as strtol with base 16 reads it, low 8 bits kept.
std::uint8_t ParseMacOctet(const std::string& text);

// The Assign command: everything OnAssignIpAddress does after the button was pressed.
AssignEnd RunAssignCommand(AssignPorts ports);

}  // namespace netvell
