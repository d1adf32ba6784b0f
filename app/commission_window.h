#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "app/commission_job.h"
#include "app/plan_table_model.h"
#include "app/write_question.h"
#include "commission/run_report.h"
#include "frontend/commission_ports.h"
#include "frontend/commission_texts.h"
#include "frontend/form_row.h"
#include "frontend/row_kinds.h"
#include "frontend/run_rows.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace netvell {

class IpAddressEdit;
class PlanTableView;

// Program > Commissioning…: a plan of many devices in a table, found by Discover or loaded
// from a file, given addresses by Fill addresses, checked, written by Assign all, Assign
// selected or Retry failed, and exported as a report. Non-modal; closing it keeps its rows for
// the next time it opens. The files of the class: commission_window.cpp (the window and its
// state), commission_runs.cpp (the runs on the network), commission_files.cpp (plans and
// reports).
//
// Threads: every member runs on the GUI thread. Network work (Discover, Fill addresses, Check,
// the Assigns) runs on the CommissionJob's thread, which opens its own segment (its own
// XportManager and adapter lock) and hands results back by posting copies through the job's
// GuiGate; the table model changes on the GUI thread only. Closing the window, or destroying
// it with the program, asks the job to stop and joins it: a begun write is finished and every
// written device gets its history line before the window goes.
class CommissionWindow final : public QWidget {
 public:
  // Puts a row into the main form; false when the form cannot take its MAC-ID.
  using MainFormSink = std::function<bool(const frontend::FormRow& row)>;

  CommissionWindow(CommissionPorts ports, MainFormSink useInMainForm, QWidget* parent = nullptr);
  ~CommissionWindow() override;

  // What the buttons do once a file is chosen; false (said in the window) when it failed or,
  // for a load over changes not saved, was not confirmed.
  bool loadPlan(const QString& path);
  bool savePlan(const QString& path);
  // JSON when the name ends in .json, else CSV.
  bool exportReport(const QString& path);

  PlanTableModel& model() { return model_; }
  PlanTableView& table() { return *table_; }
  // Whether the table's rows differ from those last loaded or saved.
  bool hasUnsavedChanges() const { return model_.sheet().hasUnsavedChanges(); }
  bool isRunning() const { return job_.running(); }
  // Stops a run and waits for its end: a begun write is finished and kept in the history.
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
  QPushButton* addButton(QWidget* bar, const QString& label, const QString& name, void (CommissionWindow::*handler)(),
                         bool starts);
  std::optional<AdapterChoice> chosenAdapter();
  // Puts where Fill starts on the chosen adapter into the fill fields.
  void offerFillStart();

  void onDiscover();
  void onFill();
  void onCheck();
  void onAssignAll() { assign(frontend::RunRows::All); }
  void onAssignSelected() { assign(frontend::RunRows::Selected); }
  void onRetryFailed() { assign(frontend::RunRows::Failed); }
  void onStop();
  void onLoadPlan();
  void onSavePlan();
  void onExportReport();
  void useRow(int row);
  void assign(frontend::RunRows which);

  // Starts `work` with the chosen adapter's segment opened on the job's thread; a counting
  // run counts `rows` (the table's rows, in the run's order). `name` names it in the title.
  void startRun(frontend::RunKind kind, const QString& name, const AdapterChoice& adapter, std::vector<std::size_t> rows,
                std::function<void(commission::DeviceField&, std::stop_token)> work);
  void endRun();
  void setRunning(bool running);
  void showProgress(std::size_t runRow, const commission::RowOutcome& outcome);
  void updateProgressBar();
  // Posts each row's progress to the GUI thread; for a runner on the job's thread.
  commission::RowProgress progressPoster();
  void finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                  const std::optional<std::string>& historyFailure, const commission::RunStamp& run);
  void say(const QString& text, bool problem = false);
  void say(const frontend::StatusText& status);

  const CommissionPorts ports_;
  const MainFormSink useInMainForm_;
  PlanTableModel model_;
  std::vector<AdapterChoice> adapters_;
  frontend::RunKind runKind_ = frontend::RunKind::Discover;
  QString runName_;  // the run going, as its button names it
  std::vector<std::size_t> runRows_;  // the table's row of each row of the run going or last run
  std::vector<commission::RowOutcome> runOutcomes_;  // of those rows in this run, for its progress
  bool progressDue_ = false;          // the progress bar is to be counted afresh
  std::optional<Clock::TimePoint> lastWritten_;  // when the run last wrote a device
  QTimer secondsLeft_;                // counts a verification's seconds down
  std::chrono::system_clock::time_point runStarted_;  // when the run began, for its report
  commission::RunStamp lastRun_;  // of the last check or run, for its report; no id before the first
  std::string lastAdapter_;       // the adapter of the last check or run, for its report

  QComboBox* adapterList_ = nullptr;
  QComboBox* statusFilter_ = nullptr;
  PlanTableView* table_ = nullptr;
  IpAddressEdit* firstAddress_ = nullptr;
  IpAddressEdit* fillMask_ = nullptr;
  IpAddressEdit* fillGateway_ = nullptr;
  QComboBox* fillModel_ = nullptr;
  std::vector<QPushButton*> starters_;  // the buttons that start a run or replace the rows
  QPushButton* stop_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;

  WriteQuestion question_;  // asked by the job's runs
  // Declared last, so stopped and joined first, before anything a run's posts reach.
  CommissionJob job_;
};

}  // namespace netvell
