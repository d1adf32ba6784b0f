#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "app/gui_gate.h"
#include "frontend/network_check_ports.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace netvell {

// Help > Check network…: the network check's findings (severity, adapter, what was found,
// what it means, what to do), narrowed to one adapter in a combo box, with Refresh and a
// Probe that sends one discovery query on the chosen adapter and lists who answered.
//
// Threads: the dialog and its widgets live on the GUI thread. One worker thread at a time
// runs the ports' gathering or probe; it touches nothing of the dialog but posts a copy of
// its result through the dialog's own GuiGate. Closing the dialog asks the worker to stop and
// joins it, and the gate, closed with the dialog, drops what was posted and not yet shown.
class NetworkCheckDlg final : public QDialog {
 public:
  NetworkCheckDlg(NetworkCheckPorts ports, QWidget* owner);
  ~NetworkCheckDlg() override;

  // Gathers the facts afresh, off the GUI thread; the list follows when they are in.
  void refresh();
  // The discovery query on the chosen adapter, off the GUI thread.
  void probe();

  // Esc, Close and the close box end here: the worker stops first.
  void done(int result) override;

 private:
  void buildLayout();
  // Runs `job` on the worker thread once the previous job's thread has ended.
  void startWorker(std::function<void(std::stop_token)> job);
  void stopWorker();
  void showFacts(netcheck::NetworkFacts facts);
  void fillAdapterChoice();
  void showFindings();
  void showProbe(const netcheck::SegmentProbeResult& result);
  // The command of the finding the cursor is on; empty for none.
  std::string chosenCommand() const;
  void copyCommand();
  // The chosen adapter's system name; none for all adapters.
  std::optional<std::string> chosenAdapter() const;
  void setBusy(bool busy);

  NetworkCheckPorts ports_;
  std::optional<netcheck::NetworkFacts> facts_;  // the last facts gathered
  std::vector<netcheck::Finding> findings_;      // as shown
  bool busy_ = false;

  QComboBox* adapterChoice_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QPushButton* probeButton_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableWidget* findingsTable_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QLabel* probeStatus_ = nullptr;
  QTableWidget* answersTable_ = nullptr;

  GuiGate gate_;  // the worker's one way to the GUI thread
  std::jthread worker_;
};

}  // namespace netvell
