/*
 * Runs the commissioning window. The plan is a virtual list view whose rows come from sheet_
 * through view_, a list of sheet row indices that passes the chosen status filter and is ordered
 * by the sorted column. runs_ carries out discover, fill, check and assign on the WindowJob and
 * calls back into this dialog to show outcomes, progress, the running state and write questions.
 * cells_ handles editing inside the list. Control positions captured in onInit are used again by
 * layOut on every resize. Plans and reports go through the common file dialogs.
 */
#include "app-windows/commission_dlg.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <ctime>

#include "app-windows/address_fields.h"
#include "app-windows/control_enabling.h"
#include "app-windows/list_view.h"
#include "app-windows/window_ids.h"
#include "app-windows/window_text.h"
#include "app-windows/windows_save_file.h"
#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/plan.h"
#include "commission/text_file.h"
#include "frontend/adapter_choices.h"
#include "frontend/file_names.h"
#include "frontend/fill.h"
#include "frontend/model_list.h"
#include "frontend/plan_run.h"
#include "frontend/run_texts.h"
#include "link/net/windows_text.h"
#include "netvell_version.h"

namespace netvell {

namespace {

using commission::PlanColumn;
using commission::RowOutcome;
using frontend::StatusText;

// The window title. While a run goes, setRunning adds the run's name after it.
constexpr const wchar_t* kTitle = L"Commissioning";
// Counts the seconds a verification has left while it waits.
constexpr UINT_PTR kSecondsLeftTimer = 1;
// Controls that could start something, plus the adapter choice. setRunning disables all of them
// during a run and enables Stop instead.
constexpr std::array<int, 8> kStarters = {ids::kCwDiscover, ids::kCwFill,           ids::kCwLoad,
                                          ids::kCwCheck,    ids::kCwAssignAll,      ids::kCwAssignSelected,
                                          ids::kCwRetryFailed, ids::kCwAdapter};
// Column widths in dialog units, in the order of commission::kPlanColumns.
constexpr std::array<int, commission::kPlanColumns.size()> kColumnWidths = {60, 70, 76, 62, 62, 62, 66, 80};
// Status text colour used while a problem is being said.
const COLORREF kProblemText = RGB(0xB0, 0x00, 0x20);
// Background for a plan cell that the sheet reports problems for.
const COLORREF kBrokenCell = RGB(0xF4, 0xC7, 0xC3);

// The colour of a status's kind, as the Linux window draws it; nothing for one shown plainly.
std::optional<COLORREF> kindColour(frontend::StatusKind kind) {
  // Neutral statuses keep the list's own background; every other kind gets a fill colour.
  switch (kind) {
    case frontend::StatusKind::Neutral: return std::nullopt;
    case frontend::StatusKind::Busy: return RGB(0xD6, 0xEA, 0xF8);     // blue
    case frontend::StatusKind::Good: return RGB(0xC8, 0xE6, 0xC9);     // green
    case frontend::StatusKind::Warning: return RGB(0xFF, 0xE0, 0xB2);  // orange
    case frontend::StatusKind::Bad: return RGB(0xF4, 0xC7, 0xC3);      // red
  }
  return std::nullopt;
}

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

frontend::LocalTime localTime() {
  const std::tm local = localNow();
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted into calendar numbers.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// The control packs its four fields into one DWORD. value starts at 0, so a failed query reads as
// 0.
std::uint32_t addressOf(HWND control) {
  DWORD value = 0;
  ::SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
  return value;
}

}  // namespace

// runs_ is built from ports_ and job_ and takes this dialog for two roles. It depends on those
// members being declared before it.
CommissionDlg::CommissionDlg(CommissionPorts ports, std::wstring caption, MainFormSink useInMainForm)
    : ports_(std::move(ports)),
      caption_(std::move(caption)),
      useInMainForm_(std::move(useInMainForm)),
      runs_(ports_, job_, *this, *this, NETVELL_VERSION_TEXT) {}

void CommissionDlg::show(HWND owner) {
  if (!madeModeless(*this, window_, ids::kCommissioningWindow, owner)) return;
  // While a run goes, the adapter list and the fill start are left untouched.
  if (!job_.running()) {
    refreshAdapters();
    offerFillStart();
  }
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

INT_PTR CommissionDlg::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      onInit();
      return TRUE;
    case WM_COMMAND:
      // Button clicks go to onCommand, and combo selection changes refilter the rows or recompute
      // the fill start.
      if (HIWORD(wParam) == BN_CLICKED) onCommand(LOWORD(wParam));
      if (LOWORD(wParam) == ids::kCwFilter && HIWORD(wParam) == CBN_SELCHANGE) showRows();
      if (LOWORD(wParam) == ids::kCwAdapter && HIWORD(wParam) == CBN_SELCHANGE) offerFillStart();
      return TRUE;
    case WM_TIMER:
      // Fires once a second while startTicking is in effect, so the run can update the seconds
      // left.
      if (wParam == kSecondsLeftTimer) runs_.updateProgress();
      return TRUE;
    case WM_NOTIFY:
      return notifyAnswer(window_, onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam));
    case WM_CTLCOLORSTATIC:
      // Only the status line is recoloured, and only while a problem is said. Returning FALSE lets
      // the dialog draw every other static control by default.
      if (reinterpret_cast<HWND>(lParam) != item(ids::kCwStatus) || !problemSaid_) return FALSE;
      ::SetTextColor(reinterpret_cast<HDC>(wParam), kProblemText);
      ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(statusBrush_);
    case WM_SIZE:
      layOut(LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_GETMINMAXINFO:
      // The smallest tracking size is the template's outer size, so layOut never has to shrink
      // controls below their template places.
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest_.cx, smallest_.cy};
      return TRUE;
    case WM_CLOSE:
      // An open cell edit is ended and any run stopped before the window is hidden.
      cells_->finishEditing();
      stopRun();
      ::ShowWindow(window_, SW_HIDE);
      return TRUE;
    case WindowJob::kJobTaskMessage:
      WindowJob::runPosted(lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

void CommissionDlg::onInit() {
  job_.setWindow(window_);
  // A system colour brush, owned by the system and returned as the status background.
  statusBrush_ = ::GetSysColorBrush(COLOR_BTNFACE);
  const HWND list = item(ids::kCwPlan);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  // cells_ reads the sheet and the current view_. After an edit it shows the rows again, plus the
  // notes of the edited row, and it reports through say.
  cells_.emplace(list, PlanListCells::Table{sheet_, [this]() -> const std::vector<std::size_t>& { return view_; },
                                            [this](std::optional<std::size_t> edited) {
                                              showRows();
                                              if (edited) showRowNotes(*edited);
                                            },
                                            [this](const StatusText& said) { say(said); }});
  std::vector<ListColumn> columns;
  for (std::size_t column = 0; column < commission::kPlanColumns.size(); ++column) {
    columns.push_back({std::string(commission::planColumnHeading(commission::kPlanColumns[column])), kColumnWidths[column]});
  }
  addListColumns(window_, list, columns);
  // Each address control is set up once, here, as typeAddressAsDecided requires.
  for (const int address : {ids::kCwFirst, ids::kCwMask, ids::kCwGateway}) typeAddressAsDecided(item(address));
  ::SendMessageW(item(ids::kCwMask), IPM_SETADDRESS, 0, static_cast<LPARAM>(0xFFFFFF00u));
  const HWND models = item(ids::kCwModel);
  ::SendMessageW(models, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
  for (const std::string& model : frontend::modelsInListOrder()) {
    ::SendMessageW(models, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(model).c_str()));
  }
  ::SendMessageW(models, CB_SETCURSEL, 0, 0);
  ::SendMessageW(item(ids::kCwProgress), PBM_SETRANGE32, 0, 1);
  const HWND filters = item(ids::kCwFilter);
  for (const frontend::StatusFilter& filter : filters_) {
    ::SendMessageW(filters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(frontend::statusFilterName(filter)).c_str()));
  }
  ::SendMessageW(filters, CB_SETCURSEL, 0, 0);

  // The template's places, for laying out again when the window's size changes.
  RECT client{};
  ::GetClientRect(window_, &client);
  // templateSize_ is the client size of the template. layOut measures growth against it.
  templateSize_ = {client.right, client.bottom};
  RECT outer{};
  ::GetWindowRect(window_, &outer);
  // The outer size is kept for WM_GETMINMAXINFO.
  smallest_ = {outer.right - outer.left, outer.bottom - outer.top};
  for (HWND child = ::GetWindow(window_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT at{};
    ::GetWindowRect(child, &at);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    // The rectangles are stored in client coordinates and in child order. layOut walks the
    // children in the same order and pairs them with these entries, so children must not be added
    // or reordered after this point.
    placed_.push_back({::GetDlgCtrlID(child), at});
  }
}

void CommissionDlg::layOut(int width, int height) {
  if (placed_.empty()) return;
  // For example, a window 100 wider and 50 taller than the template makes the plan 100 wider and
  // 50 taller and the adapter row 100 wider. Discover shifts 100 right, and a button under the
  // plan moves 50 down.
  const int dx = width - templateSize_.cx;
  const int dy = height - templateSize_.cy;
  RECT plan{};
  for (const Placed& each : placed_) {
    // Only the plan's template rectangle matters here; its bottom edge divides the controls into
    // those above and those below.
    if (each.id == ids::kCwPlan) plan = each.at;
  }
  // The plan takes what the window gains; the adapter row and the progress and status lines
  // stretch with it; the rest keeps its distance from the left edge and from the bottom.
  HDWP moves = ::BeginDeferWindowPos(static_cast<int>(placed_.size()));
  HWND child = ::GetWindow(window_, GW_CHILD);
  for (const Placed& each : placed_) {
    RECT at = each.at;
    // Judged on template places, so a control's side of the plan never changes as the window
    // grows.
    const bool below = at.top >= plan.bottom;
    if (each.id == ids::kCwPlan) {
      at.right += dx;
      at.bottom += dy;
    } else if (each.id == ids::kCwAdapter || each.id == ids::kCwProgress || each.id == ids::kCwStatus) {
      at.right += dx;
    } else if (each.id == ids::kCwDiscover || each.id == ids::kCwUse || each.id == ids::kCwFill ||
               each.id == ids::kCwFilter || each.id == ids::kCwFilterLabel || each.id == ids::kCwProgressText) {
      ::OffsetRect(&at, dx, 0);
    }
    if (below) ::OffsetRect(&at, 0, dy);
    // When DeferWindowPos fails it returns null. The rest of the moves are then skipped, and
    // EndDeferWindowPos is not called.
    if (moves != nullptr && child != nullptr) {
      moves = ::DeferWindowPos(moves, child, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Advances the child in step with placed_, which was recorded in the same child order.
    child = ::GetWindow(child, GW_HWNDNEXT);
  }
  if (moves != nullptr) ::EndDeferWindowPos(moves);
}

void CommissionDlg::onCommand(int id) {
  switch (id) {
    case ids::kCwDiscover: onDiscover(); break;
    case ids::kCwFill: onFill(); break;
    case ids::kCwCheck: onCheck(); break;
    case ids::kCwAssignAll: assign(frontend::RunRows::All); break;
    case ids::kCwAssignSelected: assign(frontend::RunRows::Selected); break;
    case ids::kCwRetryFailed: assign(frontend::RunRows::Failed); break;
    // Stop only asks the run to end; setRunning re-enables the starters once the run reports its
    // end.
    case ids::kCwStop: runs_.requestStop(); break;
    case ids::kCwLoad: onLoadPlan(); break;
    case ids::kCwSave: onSavePlan(); break;
    case ids::kCwExport: onExportReport(); break;
    case ids::kCwUse: useRow(); break;
    case IDCANCEL:  // Esc: as the close box, but never in the middle of a run
      if (!job_.running()) ::ShowWindow(window_, SW_HIDE);
      break;
    default: break;
  }
}

std::optional<LRESULT> CommissionDlg::onNotify(const NMHDR& header, LPARAM lParam) {
  if (header.idFrom != static_cast<UINT_PTR>(ids::kCwPlan)) return std::nullopt;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& cell = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
      // The list is virtual: each cell's text is asked for on demand, and the shown row is mapped
      // through view_ to a sheet row. Rows or columns that are out of range get empty text.
      const std::optional<std::size_t> row = sheetRow(cell.iItem);
      const auto column = static_cast<std::size_t>(cell.iSubItem);
      giveCellText(cell, row && column < commission::kPlanColumns.size()
                             ? sheet_.text(*row, commission::kPlanColumns[column])
                             : std::string());
      return 0;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
      // placing_ is set while showRows selects rows again, so those selections do not replace the
      // status with row notes.
      if ((change.uNewState & LVIS_SELECTED) != 0 && !placing_) {
        if (const std::optional<std::size_t> row = sheetRow(change.iItem)) showRowNotes(*row);
      }
      return 0;
    }
    case LVN_COLUMNCLICK:
      // A header click sorts by that column, or reverses it when it is already the sort column.
      sortBy(static_cast<std::size_t>(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem));
      return 0;
    case LVN_KEYDOWN:
      cells_->onKey(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
      return 0;
    case NM_CLICK:
      cells_->onClick(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
      return 0;
    case NM_CUSTOMDRAW:
      return drawCell(lParam);
    case NM_DBLCLK:
      useRow();
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT CommissionDlg::drawCell(LPARAM customDraw) const {
  auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(customDraw);
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    // Also asks for the post-paint stage, so cells_ can frame the current cell after the row has
    // been drawn.
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
      cells_->frameCurrentCell(draw);
      return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: return CDRF_DODEFAULT;
  }
  const std::optional<std::size_t> shownRow = sheetRow(static_cast<int>(draw.nmcd.dwItemSpec));
  const auto column = static_cast<std::size_t>(draw.iSubItem);
  // Each cell starts from the default background. Only a status with a colour, or a cell with
  // problems, changes it.
  draw.clrTextBk = CLR_DEFAULT;
  if (!shownRow || column >= commission::kPlanColumns.size()) return CDRF_NEWFONT;
  const std::size_t row = *shownRow;
  const PlanColumn shown = commission::kPlanColumns[column];
  // The status column is coloured by the kind of its outcome; any other column is marked only when
  // the sheet lists problems for it.
  if (shown == PlanColumn::Status) {
    if (const auto colour = kindColour(frontend::statusKind(sheet_.outcomes()[row].status))) draw.clrTextBk = *colour;
  } else if (!sheet_.problems(row, shown).empty()) {
    draw.clrTextBk = kBrokenCell;
  }
  return CDRF_NEWFONT;
}

void CommissionDlg::showRowNotes(std::size_t at) {
  if (at >= sheet_.size()) return;
  // Problems from every column of the row are gathered once each, in column order.
  std::vector<std::string> problems;
  for (const PlanColumn column : commission::kPlanColumns) {
    for (const std::string& problem : sheet_.problems(at, column)) {
      if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
    }
  }
  // Rows are numbered from 1 for the user. Nothing is said when rowNotes has nothing to tell.
  if (const std::optional<StatusText> notes = frontend::rowNotes(at + 1, problems, sheet_.outcomes()[at].detail)) {
    say(*notes);
  }
}

void CommissionDlg::refreshAdapters() {
  const HWND list = item(ids::kCwAdapter);
  const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
  // The chosen adapter is remembered by friendly name before the list is rebuilt. No selection
  // gives an empty name.
  const std::string chosen =
      index >= 0 && static_cast<std::size_t>(index) < adapters_.size() ? adapters_[static_cast<std::size_t>(index)].friendlyName : "";
  adapters_ = offeredAdapters(ports_.tables);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < adapters_.size(); ++i) {
    const AdapterChoice& adapter = adapters_[i];
    const std::wstring text = wideFromUtf8(adapter.friendlyName + " - " + adapter.description + " (" + adapter.address + ")");
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The same adapter is chosen again if it is still offered. Otherwise nothing is chosen, and
    // offerFillStart and chosenAdapter return early.
    if (adapter.friendlyName == chosen) ::SendMessageW(list, CB_SETCURSEL, i, 0);
  }
  if (adapters_.empty()) say({"Network-adapter not found!", true});
}

void CommissionDlg::offerFillStart() {
  const LRESULT index = ::SendMessageW(item(ids::kCwAdapter), CB_GETCURSEL, 0, 0);
  // With no adapter chosen, the address fields keep what they hold.
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return;
  const AdapterChoice& adapter = adapters_[static_cast<std::size_t>(index)];
  // An address that cannot be read counts as 0 when fillStart works out the start.
  const auto addressOf = [](const std::string& dotted) { return commission::readDottedAddress(dotted).value_or(0); };
  const DeviceAddresses start = frontend::fillStart(
      {addressOf(adapter.address), addressOf(adapter.mask), addressOf(adapter.gateway)}, ports_.presets);
  ::SendMessageW(item(ids::kCwFirst), IPM_SETADDRESS, 0, static_cast<LPARAM>(start.ip));
  ::SendMessageW(item(ids::kCwMask), IPM_SETADDRESS, 0, static_cast<LPARAM>(start.mask));
  ::SendMessageW(item(ids::kCwGateway), IPM_SETADDRESS, 0, static_cast<LPARAM>(start.gateway));
}

std::optional<AdapterChoice> CommissionDlg::chosenAdapter() const {
  const LRESULT index = ::SendMessageW(item(ids::kCwAdapter), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return std::nullopt;
  return adapters_[static_cast<std::size_t>(index)];
}

void CommissionDlg::say(const StatusText& said) {
  // problemSaid_ decides the colour in WM_CTLCOLORSTATIC. Invalidating makes the status repaint
  // with the new colour.
  problemSaid_ = said.problem;
  setWindowText(item(ids::kCwStatus), said.text);
  ::InvalidateRect(item(ids::kCwStatus), nullptr, TRUE);
}

void CommissionDlg::showRows() {
  const HWND list = item(ids::kCwPlan);
  // Selections are taken as sheet rows through the old view_, before view_ is rebuilt.
  const std::vector<std::size_t> selected = selectedRows();
  const LRESULT chosen = ::SendMessageW(item(ids::kCwFilter), CB_GETCURSEL, 0, 0);
  const frontend::StatusFilter filter =
      chosen >= 0 && static_cast<std::size_t>(chosen) < filters_.size() ? filters_[static_cast<std::size_t>(chosen)]
                                                                         : frontend::StatusFilter{};
  // view_ holds, in sheet order, the sheet rows that pass the filter. A filter index out of range
  // uses a default-constructed filter.
  view_.clear();
  for (std::size_t row = 0; row < sheet_.size(); ++row) {
    if (frontend::passesFilter(filter, sheet_.outcomes()[row])) view_.push_back(row);
  }
  if (sortColumn_) {
    const PlanColumn column = commission::kPlanColumns[*sortColumn_];
    // stable_sort keeps sheet order among equal rows. Descending order swaps the arguments, so
    // equal rows stay in sheet order either way.
    std::stable_sort(view_.begin(), view_.end(), [&](std::size_t a, std::size_t b) {
      return sortDown_ ? frontend::sortsBefore(sheet_, b, a, column) : frontend::sortsBefore(sheet_, a, b, column);
    });
  }
  // The chosen rows stay chosen wherever they are now shown.
  placing_ = true;
  // LVSICF_NOSCROLL keeps the scroll position when the row count changes.
  ListView_SetItemCountEx(list, static_cast<int>(view_.size()), LVSICF_NOSCROLL);
  // Index -1 clears the selection of every item before the remembered rows are selected again.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  for (std::size_t shown = 0; shown < view_.size(); ++shown) {
    if (std::find(selected.begin(), selected.end(), view_[shown]) != selected.end()) {
      ListView_SetItemState(list, static_cast<int>(shown), LVIS_SELECTED, LVIS_SELECTED);
    }
  }
  placing_ = false;
  ::InvalidateRect(list, nullptr, FALSE);
}

std::optional<std::size_t> CommissionDlg::sheetRow(int shown) const {
  // Guards both against a shown index beyond view_ and against a view_ entry that the sheet no
  // longer holds.
  if (shown < 0 || static_cast<std::size_t>(shown) >= view_.size()) return std::nullopt;
  const std::size_t row = view_[static_cast<std::size_t>(shown)];
  return row < sheet_.size() ? std::optional<std::size_t>(row) : std::nullopt;
}

std::vector<std::size_t> CommissionDlg::selectedRows() const {
  std::vector<std::size_t> rows;
  const HWND list = item(ids::kCwPlan);
  for (int shown = ListView_GetNextItem(list, -1, LVNI_SELECTED); shown >= 0;
       shown = ListView_GetNextItem(list, shown, LVNI_SELECTED)) {
    if (const std::optional<std::size_t> row = sheetRow(shown)) rows.push_back(*row);
  }
  return rows;
}

void CommissionDlg::sortBy(std::size_t column) {
  if (column >= commission::kPlanColumns.size()) return;
  // Clicking the same column flips the direction, and a new column starts ascending. For example,
  // clicking column 2 three times gives up, down, up.
  sortDown_ = sortColumn_ == column && !sortDown_;
  sortColumn_ = column;
  // The header's arrow shows the column and the direction.
  const HWND header = ListView_GetHeader(item(ids::kCwPlan));
  for (std::size_t each = 0; each < commission::kPlanColumns.size(); ++each) {
    HDITEMW heading{};
    heading.mask = HDI_FORMAT;
    Header_GetItem(header, static_cast<int>(each), &heading);
    // Arrows are cleared from every heading, and only the sorted column gets one back.
    heading.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (each == column) heading.fmt |= sortDown_ ? HDF_SORTDOWN : HDF_SORTUP;
    Header_SetItem(header, static_cast<int>(each), &heading);
  }
  showRows();
}

void CommissionDlg::addAnswers(const std::vector<frontend::DiscoveredDevice>& devices) {
  // New answers change the rows, so the view is rebuilt with the filter and sort applied.
  sheet_.addAnswers(devices);
  showRows();
}

void CommissionDlg::fillAddresses(const std::vector<std::string>& ips, const std::string& mask,
                                  const std::string& gateway, const std::string& model) {
  sheet_.fillAddresses(ips, mask, gateway, model);
  showRows();
}

void CommissionDlg::setOutcome(std::size_t row, const RowOutcome& outcome) {
  // The list is repainted only when the sheet reports that the outcome changed.
  if (sheet_.setOutcome(row, outcome)) ::InvalidateRect(item(ids::kCwPlan), nullptr, FALSE);
}

void CommissionDlg::setRunning(bool running, const std::string& name) {
  // The title says a run goes, also where the window is only seen in the task bar.
  const std::wstring title = running ? std::wstring(kTitle) + L" - " + wideFromUtf8(name) : std::wstring(kTitle);
  ::SetWindowTextW(window_, title.c_str());
  // Ending the cell edit before the run keeps an edit in progress from being lost or applied
  // during the run.
  if (running) cells_->finishEditing();  // a run takes the rows as they are then
  for (const int id : kStarters) enableControl(window_, item(id), !running, item(ids::kCwPlan));
  enableControl(window_, item(ids::kCwStop), running, item(ids::kCwPlan));
  // The sheet is locked for the whole run, so edits cannot change rows the run works on.
  sheet_.setLocked(running);
}

void CommissionDlg::showProgress(const frontend::RunProgress& progress) {
  const HWND bar = item(ids::kCwProgress);
  ::SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::max<std::size_t>(1, progress.total)));
  ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progress.done), 0);
  setWindowText(item(ids::kCwProgressText), progress.text);
}

void CommissionDlg::showBusy() {
  const HWND bar = item(ids::kCwProgress);
  ::SetWindowLongPtrW(bar, GWL_STYLE, ::GetWindowLongPtrW(bar, GWL_STYLE) | PBS_MARQUEE);
  ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, 0);
}

void CommissionDlg::showNothingDone() {
  const HWND bar = item(ids::kCwProgress);
  // The marquee is turned off and its style removed only when it is on, and before the range and
  // position are reset.
  if ((::GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE) != 0) {
    ::SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    ::SetWindowLongPtrW(bar, GWL_STYLE, ::GetWindowLongPtrW(bar, GWL_STYLE) & ~static_cast<LONG_PTR>(PBS_MARQUEE));
  }
  ::SendMessageW(bar, PBM_SETRANGE32, 0, 1);
  ::SendMessageW(bar, PBM_SETPOS, 0, 0);
  ::InvalidateRect(bar, nullptr, TRUE);  // the marquee's block is not left drawn
  ::SetWindowTextW(item(ids::kCwProgressText), L"");
}

// Ticks every 1000 ms until stopTicking kills the timer with the same id.
void CommissionDlg::startTicking() { ::SetTimer(window_, kSecondsLeftTimer, 1000, nullptr); }

void CommissionDlg::stopTicking() { ::KillTimer(window_, kSecondsLeftTimer); }

void CommissionDlg::stopRun() { runs_.stop(); }

// No is the default button of both questions. The second question is asked only after Yes, and
// only when there is a rewrite question. No gives Declined. Yes followed by no second question, or
// by No, gives Ready. Yes twice gives ReadyAndInPlace.
void CommissionDlg::askToWrite(const std::string& question, const std::string& rewrite,
                               std::function<void(commission::WriteConsent)> answered) {
  const auto ask = [this](const std::string& text) {
    return ::MessageBoxW(window_, wideFromUtf8(text).c_str(), caption_.c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  };
  const bool yes = ask(question);
  const bool alsoInPlace = yes && !rewrite.empty() && ask(rewrite + "?");
  answered(!yes         ? commission::WriteConsent::Declined
           : alsoInPlace ? commission::WriteConsent::ReadyAndInPlace
                         : commission::WriteConsent::Ready);
}

// runs_ is given the chosen adapter, or none; handling a missing adapter is left to runs_.
void CommissionDlg::onDiscover() { runs_.discover(chosenAdapter()); }

// The fill takes the three address controls as packed values, together with the model text, where
// an empty text means no model.
void CommissionDlg::onFill() {
  runs_.fill(chosenAdapter(),
             {addressOf(item(ids::kCwFirst)), addressOf(item(ids::kCwMask)), addressOf(item(ids::kCwGateway))},
             windowText(item(ids::kCwModel)));
}

void CommissionDlg::onCheck() { runs_.check(chosenAdapter()); }

// The selection is passed as sheet rows, so it does not depend on the current filter or sort.
void CommissionDlg::assign(frontend::RunRows which) { runs_.assign(chosenAdapter(), which, selectedRows()); }

void CommissionDlg::useRow() {
  const HWND list = item(ids::kCwPlan);
  // The focused row is preferred if it is also selected; otherwise the first selected row is used.
  const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED | LVNI_SELECTED);
  const std::optional<std::size_t> row = sheetRow(focused >= 0 ? focused : ListView_GetNextItem(list, -1, LVNI_SELECTED));
  if (!row) {
    say(frontend::chooseRowFirst());
    return;
  }
  const frontend::FormRow form = frontend::formRow(sheet_.cells()[*row]);
  const std::size_t line = *row + 1;
  // An empty callback, and one that refuses the row, both report that the row cannot be used in
  // the main form.
  if (!useInMainForm_ || !useInMainForm_(form)) {
    say(frontend::rowNotForMainForm(line));
    return;
  }
  say({frontend::formRowText(line, form)});
}

std::optional<std::wstring> CommissionDlg::chooseFile(bool saving, const wchar_t* title, const wchar_t* filter,
                                                     const std::string& suggested, const wchar_t* extension) {
  // The suggested name is copied into a 4096-character buffer, cut short if needed so that at
  // least one terminating null remains.
  std::wstring path(4096, L'\0');
  const std::wstring offered = wideFromUtf8(suggested);
  std::copy(offered.begin(), offered.begin() + static_cast<std::ptrdiff_t>(std::min(offered.size(), path.size() - 1)),
            path.begin());
  OPENFILENAMEW choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = window_;
  choice.lpstrFilter = filter;
  choice.lpstrFile = path.data();
  choice.nMaxFile = static_cast<DWORD>(path.size());
  choice.lpstrTitle = title;
  choice.lpstrDefExt = extension;  // added before the question about replacing, so it asks about the file written
  // Saving asks before replacing a file, and opening accepts only an existing file.
  // OFN_NOCHANGEDIR leaves the process's current directory as it was.
  choice.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (saving ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(saving ? ::GetSaveFileNameW(&choice) : ::GetOpenFileNameW(&choice))) return std::nullopt;
  // The dialog writes a null-terminated path, so the string is cut at the first null.
  path.resize(path.find(L'\0'));
  return path;
}

void CommissionDlg::onLoadPlan() {
  // The filter pairs end with an explicit null, and the literal's own terminator adds the second
  // null that ends the list.
  const std::optional<std::wstring> path = chooseFile(false, L"Load plan", L"Plans (*.csv)\0*.csv\0All files\0*.*\0");
  if (!path) return;
  const std::string shownPath = utf8FromWide(*path);
  const commission::TextFile file = commission::readTextFile(shownPath);
  if (file.outcome != commission::FileRead::Read) {
    say(frontend::planNotRead(shownPath, commission::textFileReason(file)));
    return;
  }
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // file name.
  const std::string fileName = shownPath.substr(shownPath.find_last_of("\\/") + 1);
  // Changes not saved are not replaced without a word.
  if (sheet_.hasUnsavedChanges() &&
      ::MessageBoxW(window_, wideFromUtf8(frontend::replaceQuestionText(fileName)).c_str(), caption_.c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
    say(frontend::tableKept());
    return;
  }
  // The text is parsed into rows together with what the loader found in it; those findings are
  // reported after the rows are shown.
  frontend::SheetPlan loaded = frontend::sheetPlan(file.text, fileName);
  const std::size_t rows = loaded.rows.size();
  sheet_.setRows(std::move(loaded.rows));
  showRows();
  // What the cells alone do not tell is said here.
  say(frontend::planLoaded(rows, frontend::invalidRows(sheet_.plan()), loaded, fileName));
}

void CommissionDlg::onSavePlan() {
  const std::optional<std::wstring> path = chooseFile(true, L"Save plan", L"Plans (*.csv)\0*.csv\0All files\0*.*\0",
                                                      frontend::suggestedPlanName(localTime()), L"csv");
  if (!path) return;
  const std::string shownPath = utf8FromWide(*path);
  // markSaved runs only after the whole file was written, so a failed save keeps the changes
  // counted as unsaved.
  if (!saveWholeFile(*path, commission::planCsv(sheet_.plan().rows))) {
    say(frontend::planNotSaved(shownPath));
    return;
  }
  sheet_.markSaved();
  say(frontend::planSaved(shownPath));
}

void CommissionDlg::onExportReport() {
  // The dialog adds the extension of the chosen type to a name without one.
  const std::optional<std::wstring> path =
      chooseFile(true, L"Export report", L"JSON reports (*.json)\0*.json\0CSV reports (*.csv)\0*.csv\0",
                 frontend::suggestedReportName(localTime()), L"json");
  if (!path) return;
  const std::string shownPath = utf8FromWide(*path);
  // The adapter of the last check or run; before any, the one chosen.
  const LRESULT index = ::SendMessageW(item(ids::kCwAdapter), CB_GETCURSEL, 0, 0);
  // The adapter used by the last check or run comes first. Before any run, the chosen adapter is
  // used, and an empty name when none is chosen.
  const std::string adapterName =
      !runs_.lastAdapter().empty() ? runs_.lastAdapter()
      : index >= 0 && static_cast<std::size_t>(index) < adapters_.size() ? adapters_[static_cast<std::size_t>(index)].friendlyName
                                                                           : "";
  // The report's format is taken from the chosen path. The report covers the last run, the plan
  // rows and their outcomes.
  const std::string report = frontend::reportText(frontend::reportFormatOf(shownPath), runs_.lastRun(), adapterName,
                                                  sheet_.plan().rows, sheet_.outcomes());
  say(saveWholeFile(*path, report) ? frontend::reportWritten(shownPath) : frontend::reportNotWritten(shownPath));
}

}  // namespace netvell
