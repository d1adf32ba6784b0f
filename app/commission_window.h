#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/commission_job.h"
#include "app/plan_table_model.h"
#include "app/write_question.h"
#include "frontend/commission_ports.h"
#include "frontend/commission_runs.h"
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
// state and how it shows a run), commission_files.cpp (plans and reports); the runs on the
// network are frontend::CommissionRuns'.
//
// Threads: every member runs on the GUI thread. Network work (Discover, Fill addresses, Check,
// the Assigns) runs on the CommissionJob's thread (for the CommissionRuns), which opens its own segment (its own
// XportManager and adapter lock) and hands results back by posting copies through the job's
// GuiGate; the table model changes on the GUI thread only. Closing the window, or destroying
// it with the program, asks the job to stop and joins it: a begun write is finished and every
// written device gets its history line before the window goes.
class CommissionWindow final : public QWidget, private frontend::RunView {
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
  bool isRunning() const { return runs_.running(); }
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
  // None when none is chosen.
  std::optional<AdapterChoice> chosenAdapter() const;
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

  void say(const QString& text, bool problem = false);

  // How a run shows itself (frontend::RunView).
  void say(const frontend::StatusText& status) override;
  void setRunning(bool running, const std::string& name) override;
  void showProgress(const frontend::RunProgress& progress) override;
  void showBusy() override;
  void showNothingDone() override;
  void startTicking() override;
  void stopTicking() override { secondsLeft_.stop(); }
  void askToWrite(const std::string& question, const std::string& rewrite,
                  std::function<void(commission::WriteConsent)> answered) override;

  const CommissionPorts ports_;
  const MainFormSink useInMainForm_;
  PlanTableModel model_;
  std::vector<AdapterChoice> adapters_;
  QTimer secondsLeft_;  // counts a verification's seconds down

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

  WriteQuestion question_;  // asked by the runs
  frontend::CommissionRuns runs_;
  // Declared last, so stopped and joined first, before anything a run's posts reach.
  CommissionJob job_;
};

}  // namespace netvell
