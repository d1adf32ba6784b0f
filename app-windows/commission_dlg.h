#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app-windows/dialog_procedure.h"
#include "app-windows/plan_list_cells.h"
#include "app-windows/window_job.h"
#include "frontend/commission_ports.h"
#include "frontend/commission_run_ports.h"
#include "frontend/commission_runs.h"
#include "frontend/commission_texts.h"
#include "frontend/form_row.h"
#include "frontend/plan_sheet.h"
#include "frontend/row_kinds.h"
#include "frontend/run_rows.h"
#include "frontend/sheet_order.h"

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
// Threads: every member runs on the GUI thread. Network work (frontend::CommissionRuns') runs
// on the WindowJob's thread,
// which opens its own segment and hands results and row changes back as tasks posted to the
// window; the sheet changes on the GUI thread only. Closing the window, or the main dialog
// going, stops the run and joins it: a begun write is finished and every written device gets
// its history line first.
class CommissionDlg final : private frontend::PlanRows, private frontend::RunView {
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
  bool running() const { return runs_.running(); }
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
  // None when none is chosen.
  std::optional<AdapterChoice> chosenAdapter() const;
  // Places the rows in the list anew: those the status filter passes, in the order sorted.
  void showRows();
  // The table row shown at a place of the list; nothing for no row.
  std::optional<std::size_t> sheetRow(int shown) const;
  std::vector<std::size_t> selectedRows() const;
  void sortBy(std::size_t column);
  // The rows as the runs change them (frontend::PlanRows), placed anew in the list.
  const frontend::PlanSheet& sheet() const override { return sheet_; }
  void addAnswers(const std::vector<frontend::DiscoveredDevice>& devices) override;
  void fillAddresses(const std::vector<std::string>& ips, const std::string& mask, const std::string& gateway,
                     const std::string& model) override;
  void setOutcome(std::size_t row, const commission::RowOutcome& outcome) override;
  void outcomesSettled() override { showRows(); }

  // How a run shows itself (frontend::RunView).
  void say(const frontend::StatusText& said) override;
  void setRunning(bool running, const std::string& name) override;
  void showProgress(const frontend::RunProgress& progress) override;
  void showBusy() override;
  void showNothingDone() override;
  void startTicking() override;
  void stopTicking() override;
  // The ready rows are asked about; the devices in place in a second question, as a message
  // box has no check box.
  void askToWrite(const std::string& question, const std::string& rewrite,
                  std::function<void(commission::WriteConsent)> answered) override;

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
  bool problemSaid_ = false;  // the status line says a problem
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

  frontend::CommissionRuns runs_;
  // Declared last, so stopped and joined first.
  WindowJob job_;
};

}  // namespace netvell
