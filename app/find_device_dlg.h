#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "app/commission_job.h"
#include "frontend/commission_ports.h"
#include "link/datagrams.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace netvell {

// Find…: the devices that answer the discovery query on a chosen adapter, one per MAC-ID with
// the addresses it answered from; the one chosen goes into the main form. The query goes out
// only when Find is pressed, on a thread of its own through the segment opener; the dialog
// lives on the GUI thread and stops and joins its query when it closes.
class FindDeviceDlg final : public QDialog {
 public:
  FindDeviceDlg(const CommissionPorts& ports, QWidget* parent);
  ~FindDeviceDlg() override;

  // The device chosen, once the dialog was accepted with a row selected.
  std::optional<MacId> chosen() const;
  bool running() const { return job_.running(); }
  void done(int result) override;  // stops a query under way

 private:
  void onFind();
  void say(const QString& text);

  CommissionPorts ports_;
  std::vector<AdapterChoice> adapters_;
  QComboBox* adapterList_;
  QPushButton* find_;
  QTreeWidget* devices_;
  QLabel* status_;
  QPushButton* use_;
  std::vector<MacId> found_;  // the rows' devices, in the list's order
  CommissionJob job_;         // last: stopped before the widgets go
};

}  // namespace netvell
