#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/commission_job.h"
#include "app/commission_ports.h"
#include "app/plan_table_model.h"
#include "commission/plan.h"
#include "commission/run_report.h"
#include "frontend/row_kinds.h"

class QComboBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTableView;

namespace netvell {

class IpAddressEdit;

// Program > Commissioning…: a plan of many devices in a table, found by Discover or loaded
// from a file, given addresses by Fill addresses, checked, written by Assign all and
// exported as a report. Non-modal; closing it keeps its rows for the next time it opens.
//
// Threads: every member runs on the GUI thread. Network work (Discover, Fill addresses, Check,
// Assign all) runs on the CommissionJob's thread, which opens its own segment (its own
// XportManager and adapter lock) and hands results back by posting copies through the job's
// GuiGate; the table model changes on the GUI thread only. Closing the window, or destroying
// it with the program, asks the job to stop and joins it: a begun write is finished and every
// written device gets its history line before the window goes.
class CommissionWindow final : public QWidget {
 public:
  // Puts a model and a MAC-ID into the main form; false when the form cannot take the MAC-ID.
  using MainFormSink = std::function<bool(const QString& model, const QString& mac)>;

  CommissionWindow(CommissionPorts ports, MainFormSink useInMainForm, QWidget* parent = nullptr);
  ~CommissionWindow() override;

  // What the buttons do once a file is chosen; false (said in the window) when it failed.
  bool loadPlan(const QString& path);
  bool savePlan(const QString& path);
  // JSON when the name ends in .json, else CSV.
  bool exportReport(const QString& path);

  PlanTableModel& model() { return model_; }
  bool running() const { return job_.running(); }
  bool isRunning() const { return running(); }
  // Whether the rows differ from those last loaded or saved (statuses aside, which no plan keeps).
  bool hasUnsavedChanges() const;
  // Asks a run to stop: a begun write is finished and its history kept.
  void stopRun();
  // Lists the adapters afresh, keeping the chosen one where it is still offered.
  void refreshAdapters();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildWindow();
  QWidget* buildFillBar();
  QWidget* buildButtons();
  std::optional<AdapterChoice> chosenAdapter();

  void onDiscover();
  void onFill();
  void onCheck();
  void onAssignAll();
  void onLoadPlan();
  void onSavePlan();
  void onExportReport();
  void useRow(int row);

  // Starts `work` with the chosen adapter's segment opened on the job's thread.
  void startRun(frontend::RunKind kind, const AdapterChoice& adapter,
                std::function<void(commission::DeviceField&, std::stop_token)> work);
  void endRun();
  void setRunning(bool running);
  void showProgress(std::size_t row, const commission::RowOutcome& outcome);
  void updateProgressBar();
  // Posts each row's progress to the GUI thread; for a runner on the job's thread.
  commission::RowProgress progressPoster();
  void finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                  const std::optional<std::string>& historyFailure, const commission::RunStamp& run);
  // Asks once whether to write; from a run's thread, which waits for the answer or a stop.
  commission::WriteConsent confirmWriting(const std::vector<commission::RowOutcome>& checked,
                                          const AdapterChoice& adapter, std::stop_token stop);
  void say(const QString& text, bool problem = false);

  const CommissionPorts ports_;
  const MainFormSink useInMainForm_;
  PlanTableModel model_;
  std::vector<AdapterChoice> adapters_;
  frontend::RunKind runKind_ = frontend::RunKind::Discover;
  bool progressDue_ = false;  // the progress bar is to be counted afresh
  std::string savedPlan_ = commission::planCsv({});  // the rows as last loaded or saved
  commission::RunStamp lastRun_;  // of the last check or run, for its report; no id before the first

  QComboBox* adapterList_ = nullptr;
  QTableView* table_ = nullptr;
  IpAddressEdit* firstAddress_ = nullptr;
  IpAddressEdit* fillMask_ = nullptr;
  IpAddressEdit* fillGateway_ = nullptr;
  QComboBox* fillModel_ = nullptr;
  std::vector<QPushButton*> starters_;  // the buttons that start a run or replace the rows
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QPointer<QMessageBox> question_;  // the write confirmation while it is open

  // Declared last, so stopped and joined first, before anything a run's posts reach.
  CommissionJob job_;
};

}  // namespace netvell
