#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app-windows/dialog_procedure.h"
#include "app-windows/plan_list_cells.h"
#include "app-windows/window_job.h"
#include "commission/run_report.h"
#include "frontend/commission_ports.h"
#include "frontend/commission_texts.h"
#include "frontend/form_row.h"
#include "frontend/plan_sheet.h"
#include "frontend/row_kinds.h"
#include "frontend/run_rows.h"
#include "frontend/sheet_order.h"
#include "link/net/clock.h"

namespace netvell {

// Program > Commissioning… as a Win32 window (template 140): the plan in a report-view
// ListView of the plan's columns, its rows drawn from a frontend::PlanSheet (an owner-data
// list: the list asks for the cells it shows), each status in its word and its kind's colour;
// the adapter choice, Discover, Fill addresses, Check, Assign all, Assign selected, Retry
// failed, Stop, Load and Save plan, Export report, the progress bar and Use in main form, as the
// Linux window has them. Several rows can be chosen, the rows sorted by a header's click and
// narrowed to a status; the cells edited, pasted and copied as PlanListCells says. Modeless beside
// the main dialog; closing it hides it and keeps its rows for the next time it opens.
//
// Threads: every member runs on the GUI thread. Network work runs on the WindowJob's thread,
// which opens its own segment and hands results and row changes back as tasks posted to the
// window; the sheet changes on the GUI thread only. Closing the window, or the main dialog
// going, stops the run and joins it: a begun write is finished and every written device gets
// its history line first.
class CommissionDlg {
 public:
  // Puts a row's model, MAC-ID and addresses into the main form; false when the form cannot
  // take the MAC-ID.
  using MainFormSink = std::function<bool(const frontend::FormRow& row)>;

  CommissionDlg(CommissionPorts ports, std::wstring caption, MainFormSink useInMainForm);
  CommissionDlg(const CommissionDlg&) = delete;
  CommissionDlg& operator=(const CommissionDlg&) = delete;

  // Shows the window, making it over `owner` the first time; the adapters are listed afresh.
  void show(HWND owner);
  // Asks a run to stop and waits for its end.
  void stopRun();
  bool running() const { return job_.running(); }
  // Whether the plan's cells differ from those last loaded or saved.
  bool hasUnsavedChanges() const { return sheet_.hasUnsavedChanges(); }

 private:
  template <typename Dialog>
  friend INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void attach(HWND window) { window_ = window; }
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onInit();
  void onCommand(int id);
  // A notification's answer, or nothing to leave it to the system.
  std::optional<LRESULT> onNotify(const NMHDR& header, LPARAM lParam);
  LRESULT drawCell(LPARAM customDraw) const;
  // In the status line: what a chosen row's cells do not show (a ListView has no tip per cell).
  void showRowNotes(std::size_t row);
  void layOut(int width, int height);

  void refreshAdapters();
  // Fill's first address, mask and gateway from the chosen adapter's subnet, or the presets of
  // Netvell.config where they fit it.
  void offerFillStart();
  std::optional<AdapterChoice> chosenAdapter();
  void say(const frontend::StatusText& said);
  // Places the rows in the list anew: those the status filter passes, in the order sorted.
  void showRows();
  // The table row shown at a place of the list; nothing for no row.
  std::optional<std::size_t> sheetRow(int shown) const;
  std::vector<std::size_t> selectedRows() const;
  void sortBy(std::size_t column);
  void setRunning(bool running);
  // `rows`: the table's rows the run's rows are, in the run's order.
  void startRun(frontend::RunKind kind, const std::string& name, const AdapterChoice& adapter,
                std::vector<std::size_t> rows, std::function<void(commission::DeviceField&, std::stop_token)> work);
  void endRun();
  void onStop();
  void showProgress(std::size_t runRow, const commission::RowOutcome& outcome);
  void updateProgressBar();
  commission::RowProgress progressPoster();
  commission::WriteConsent confirmWriting(const std::vector<commission::PlanRow>& rows,
                                          const std::vector<commission::RowOutcome>& checked,
                                          const AdapterChoice& adapter, std::stop_token stop);
  void finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                  const std::optional<std::string>& historyFailure, const commission::RunStamp& run);

  void onDiscover();
  void onFill();
  void onCheck();
  void assign(frontend::RunRows which);
  void onLoadPlan();
  void onSavePlan();
  void onExportReport();
  void useRow();
  // `suggested` and `extension` (without its dot) for saving: the name offered, and the
  // extension added to a name without one before the dialog asks about replacing a file.
  std::optional<std::wstring> chooseFile(bool saving, const wchar_t* title, const wchar_t* filter,
                                         const std::string& suggested = {}, const wchar_t* extension = nullptr);
  HWND item(int id) const { return ::GetDlgItem(window_, id); }

  const CommissionPorts ports_;
  const std::wstring caption_;
  const MainFormSink useInMainForm_;
  frontend::PlanSheet sheet_;
  std::vector<AdapterChoice> adapters_;
  std::vector<frontend::StatusFilter> filters_ = frontend::statusFilters();  // as the filter list offers them
  std::vector<std::size_t> view_;  // the table's rows as the list shows them
  std::optional<std::size_t> sortColumn_;
  bool sortDown_ = false;
  bool placing_ = false;  // the list's selection is being placed anew, not chosen
  frontend::RunKind runKind_ = frontend::RunKind::Discover;
  std::string runName_;
  std::vector<std::size_t> runRows_;                  // the table's rows of the run, in its order
  std::vector<commission::RowOutcome> runOutcomes_;  // parallel to runRows_
  std::optional<Clock::TimePoint> lastWritten_;      // the last device written, for the seconds left
  std::chrono::system_clock::time_point runStarted_;  // when the run began, for its report
  std::string lastAdapter_;                          // of the last check or run
  bool progressDue_ = false;      // the progress bar is to be counted afresh
  bool problemSaid_ = false;      // the status line says a problem
  commission::RunStamp lastRun_;  // of the last check or run, for its report
  HWND window_ = nullptr;
  std::optional<PlanListCells> cells_;  // once the list is made
  HBRUSH statusBrush_ = nullptr;
  struct Placed {
    int id;
    RECT at;
  };
  std::vector<Placed> placed_;  // where the controls were laid out by the template
  SIZE templateSize_{};
  SIZE smallest_{};

  // Declared last, so stopped and joined first.
  WindowJob job_;
};

}  // namespace netvell
