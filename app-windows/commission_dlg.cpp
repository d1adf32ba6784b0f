#include "app-windows/commission_dlg.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>

#include "app-windows/address_fields.h"
#include "app-windows/control_enabling.h"
#include "app-windows/modeless_keys.h"
#include "app-windows/window_ids.h"
#include "app-windows/window_text.h"
#include "app-windows/windows_save_file.h"
#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/free_addresses.h"
#include "commission/plan.h"
#include "commission/run_id.h"
#include "commission/text_file.h"
#include "frontend/adapter_choices.h"
#include "frontend/cell_clipboard.h"
#include "frontend/file_names.h"
#include "frontend/fill.h"
#include "frontend/model_list.h"
#include "frontend/plan_run.h"
#include "frontend/run_progress.h"
#include "frontend/run_texts.h"
#include "link/net/windows_text.h"
#include "link/query_and_wait.h"
#include "netvell_version.h"

namespace netvell {

namespace {

using commission::PlanColumn;
using commission::RowOutcome;
using commission::RowStatus;
using frontend::RunKind;
using frontend::StatusText;

constexpr const char* kProgram = "netvell";
constexpr const wchar_t* kTitle = L"Commissioning";
// Counts the progress bar once the row changes posted with it have arrived.
constexpr UINT kCountProgressMessage = WM_APP + 2;
// Counts the seconds a verification has left while it waits.
constexpr UINT_PTR kSecondsLeftTimer = 1;
constexpr std::array<int, 8> kStarters = {ids::kCwDiscover, ids::kCwFill,           ids::kCwLoad,
                                          ids::kCwCheck,    ids::kCwAssignAll,      ids::kCwAssignSelected,
                                          ids::kCwRetryFailed, ids::kCwAdapter};
// Column widths in dialog units, in the order of commission::kPlanColumns.
constexpr std::array<int, commission::kPlanColumns.size()> kColumnWidths = {60, 70, 76, 62, 62, 62, 66, 80};
const COLORREF kProblemText = RGB(0xB0, 0x00, 0x20);
const COLORREF kBrokenCell = RGB(0xF4, 0xC7, 0xC3);

// The colour of a status's kind, as the Linux window draws it; nothing for one shown plainly.
std::optional<COLORREF> kindColour(frontend::StatusKind kind) {
  switch (kind) {
    case frontend::StatusKind::Neutral: return std::nullopt;
    case frontend::StatusKind::Busy: return RGB(0xD6, 0xEA, 0xF8);     // blue
    case frontend::StatusKind::Good: return RGB(0xC8, 0xE6, 0xC9);     // green
    case frontend::StatusKind::Warning: return RGB(0xFF, 0xE0, 0xB2);  // orange
    case frontend::StatusKind::Bad: return RGB(0xF4, 0xC7, 0xC3);      // red
  }
  return std::nullopt;
}

// Said when Stop is pressed, as the Linux window says it.

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

frontend::LocalTime localTime() {
  const std::tm local = localNow();
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::uint32_t addressOf(HWND control) {
  DWORD value = 0;
  ::SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
  return value;
}

// A run's wait for the write confirmation: answered on the GUI thread, waited for on the run's.
struct WriteAnswer {
  std::mutex mutex;
  std::condition_variable_any answered;
  std::optional<commission::WriteConsent> consent;
};

}  // namespace

CommissionDlg::CommissionDlg(CommissionPorts ports, std::wstring caption, MainFormSink useInMainForm)
    : ports_(std::move(ports)), caption_(std::move(caption)), useInMainForm_(std::move(useInMainForm)) {}

void CommissionDlg::show(HWND owner) {
  if (window_ == nullptr) {
    ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ids::kCommissioningWindow), owner,
                         dialogProcedure<CommissionDlg>, reinterpret_cast<LPARAM>(this));
    if (window_ == nullptr) return;
    takeDialogKeys(window_);
  }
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
      if (HIWORD(wParam) == BN_CLICKED) onCommand(LOWORD(wParam));
      if (LOWORD(wParam) == ids::kCwFilter && HIWORD(wParam) == CBN_SELCHANGE) showRows();
      if (LOWORD(wParam) == ids::kCwAdapter && HIWORD(wParam) == CBN_SELCHANGE) offerFillStart();
      return TRUE;
    case WM_TIMER:
      if (wParam == kSecondsLeftTimer) updateProgressBar();
      return TRUE;
    case WM_NOTIFY:
      if (const std::optional<LRESULT> answer = onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam)) {
        ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, *answer);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) != item(ids::kCwStatus) || !problemSaid_) return FALSE;
      ::SetTextColor(reinterpret_cast<HDC>(wParam), kProblemText);
      ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(statusBrush_);
    case WM_SIZE:
      layOut(LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest_.cx, smallest_.cy};
      return TRUE;
    case WM_CLOSE:
      cells_->finishEditing();
      stopRun();
      ::ShowWindow(window_, SW_HIDE);
      return TRUE;
    case WindowJob::kJobTaskMessage:
      WindowJob::runPosted(lParam);
      return TRUE;
    case kCountProgressMessage:
      progressDue_ = false;
      showRows();  // a status filter or sort places changed rows anew
      updateProgressBar();
      return TRUE;
    default:
      return FALSE;
  }
}

void CommissionDlg::onInit() {
  job_.setWindow(window_);
  statusBrush_ = ::GetSysColorBrush(COLOR_BTNFACE);
  const HWND list = item(ids::kCwPlan);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  cells_.emplace(list, PlanListCells::Table{sheet_, [this]() -> const std::vector<std::size_t>& { return view_; },
                                            [this](std::optional<std::size_t> edited) {
                                              showRows();
                                              if (edited) showRowNotes(*edited);
                                            },
                                            [this](const StatusText& said) { say(said); }});
  for (std::size_t column = 0; column < commission::kPlanColumns.size(); ++column) {
    const std::string_view heading = commission::planColumnHeading(commission::kPlanColumns[column]);
    std::wstring text = wideFromUtf8(heading);
    RECT width{0, 0, kColumnWidths[column], 0};
    ::MapDialogRect(window_, &width);
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.pszText = text.data();
    entry.cx = width.right;
    entry.iSubItem = static_cast<int>(column);
    ListView_InsertColumn(list, static_cast<int>(column), &entry);
  }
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
  templateSize_ = {client.right, client.bottom};
  RECT outer{};
  ::GetWindowRect(window_, &outer);
  smallest_ = {outer.right - outer.left, outer.bottom - outer.top};
  for (HWND child = ::GetWindow(window_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT at{};
    ::GetWindowRect(child, &at);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    placed_.push_back({::GetDlgCtrlID(child), at});
  }
}

void CommissionDlg::layOut(int width, int height) {
  if (placed_.empty()) return;
  const int dx = width - templateSize_.cx;
  const int dy = height - templateSize_.cy;
  RECT plan{};
  for (const Placed& each : placed_) {
    if (each.id == ids::kCwPlan) plan = each.at;
  }
  // The plan takes what the window gains; the adapter row and the progress and status lines
  // stretch with it; the rest keeps its distance from the left edge and from the bottom.
  HDWP moves = ::BeginDeferWindowPos(static_cast<int>(placed_.size()));
  HWND child = ::GetWindow(window_, GW_CHILD);
  for (const Placed& each : placed_) {
    RECT at = each.at;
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
    if (moves != nullptr && child != nullptr) {
      moves = ::DeferWindowPos(moves, child, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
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
    case ids::kCwStop: onStop(); break;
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
      if ((cell.mask & LVIF_TEXT) == 0 || cell.cchTextMax <= 0) return 0;
      const std::optional<std::size_t> row = sheetRow(cell.iItem);
      const auto column = static_cast<std::size_t>(cell.iSubItem);
      std::wstring text;
      if (row && column < commission::kPlanColumns.size()) {
        text = wideFromUtf8(sheet_.text(*row, commission::kPlanColumns[column]));
      }
      const std::size_t room = static_cast<std::size_t>(cell.cchTextMax) - 1;
      text.resize(std::min(text.size(), room));
      std::copy(text.begin(), text.end(), cell.pszText);
      cell.pszText[text.size()] = L'\0';
      return 0;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
      if ((change.uNewState & LVIS_SELECTED) != 0 && !placing_) {
        if (const std::optional<std::size_t> row = sheetRow(change.iItem)) showRowNotes(*row);
      }
      return 0;
    }
    case LVN_COLUMNCLICK:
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
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
      cells_->frameCurrentCell(draw);
      return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: return CDRF_DODEFAULT;
  }
  const std::optional<std::size_t> shownRow = sheetRow(static_cast<int>(draw.nmcd.dwItemSpec));
  const auto column = static_cast<std::size_t>(draw.iSubItem);
  draw.clrTextBk = CLR_DEFAULT;
  if (!shownRow || column >= commission::kPlanColumns.size()) return CDRF_NEWFONT;
  const std::size_t row = *shownRow;
  const PlanColumn shown = commission::kPlanColumns[column];
  if (shown == PlanColumn::Status) {
    if (const auto colour = kindColour(frontend::statusKind(sheet_.outcomes()[row].status))) draw.clrTextBk = *colour;
  } else if (!sheet_.problems(row, shown).empty()) {
    draw.clrTextBk = kBrokenCell;
  }
  return CDRF_NEWFONT;
}

void CommissionDlg::showRowNotes(std::size_t at) {
  if (at >= sheet_.size()) return;
  std::vector<std::string> problems;
  for (const PlanColumn column : commission::kPlanColumns) {
    for (const std::string& problem : sheet_.problems(at, column)) {
      if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
    }
  }
  if (const std::optional<StatusText> notes = frontend::rowNotes(at + 1, problems, sheet_.outcomes()[at].detail)) {
    say(*notes);
  }
}

void CommissionDlg::refreshAdapters() {
  const HWND list = item(ids::kCwAdapter);
  const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
  const std::string chosen =
      index >= 0 && static_cast<std::size_t>(index) < adapters_.size() ? adapters_[static_cast<std::size_t>(index)].friendlyName : "";
  adapters_ = offeredAdapters(ports_.tables);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < adapters_.size(); ++i) {
    const AdapterChoice& adapter = adapters_[i];
    const std::wstring text = wideFromUtf8(adapter.friendlyName + " - " + adapter.description + " (" + adapter.address + ")");
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (adapter.friendlyName == chosen) ::SendMessageW(list, CB_SETCURSEL, i, 0);
  }
  if (adapters_.empty()) say({"Network-adapter not found!", true});
}

void CommissionDlg::offerFillStart() {
  const LRESULT index = ::SendMessageW(item(ids::kCwAdapter), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return;
  const AdapterChoice& adapter = adapters_[static_cast<std::size_t>(index)];
  const auto addressOf = [](const std::string& dotted) { return commission::readDottedAddress(dotted).value_or(0); };
  const DeviceAddresses start = frontend::fillStart(
      {addressOf(adapter.address), addressOf(adapter.mask), addressOf(adapter.gateway)}, ports_.presets);
  ::SendMessageW(item(ids::kCwFirst), IPM_SETADDRESS, 0, static_cast<LPARAM>(start.ip));
  ::SendMessageW(item(ids::kCwMask), IPM_SETADDRESS, 0, static_cast<LPARAM>(start.mask));
  ::SendMessageW(item(ids::kCwGateway), IPM_SETADDRESS, 0, static_cast<LPARAM>(start.gateway));
}

std::optional<AdapterChoice> CommissionDlg::chosenAdapter() {
  const LRESULT index = ::SendMessageW(item(ids::kCwAdapter), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) {
    say(frontend::chooseAdapterFirst());
    return std::nullopt;
  }
  return adapters_[static_cast<std::size_t>(index)];
}

void CommissionDlg::say(const StatusText& said) {
  problemSaid_ = said.problem;
  ::SetWindowTextW(item(ids::kCwStatus), wideFromUtf8(said.text).c_str());
  ::InvalidateRect(item(ids::kCwStatus), nullptr, TRUE);
}

void CommissionDlg::showRows() {
  const HWND list = item(ids::kCwPlan);
  const std::vector<std::size_t> selected = selectedRows();
  const LRESULT chosen = ::SendMessageW(item(ids::kCwFilter), CB_GETCURSEL, 0, 0);
  const frontend::StatusFilter filter =
      chosen >= 0 && static_cast<std::size_t>(chosen) < filters_.size() ? filters_[static_cast<std::size_t>(chosen)]
                                                                         : frontend::StatusFilter{};
  view_.clear();
  for (std::size_t row = 0; row < sheet_.size(); ++row) {
    if (frontend::passesFilter(filter, sheet_.outcomes()[row])) view_.push_back(row);
  }
  if (sortColumn_) {
    const PlanColumn column = commission::kPlanColumns[*sortColumn_];
    std::stable_sort(view_.begin(), view_.end(), [&](std::size_t a, std::size_t b) {
      return sortDown_ ? frontend::sortsBefore(sheet_, b, a, column) : frontend::sortsBefore(sheet_, a, b, column);
    });
  }
  // The chosen rows stay chosen wherever they are now shown.
  placing_ = true;
  ListView_SetItemCountEx(list, static_cast<int>(view_.size()), LVSICF_NOSCROLL);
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
  sortDown_ = sortColumn_ == column && !sortDown_;
  sortColumn_ = column;
  // The header's arrow shows the column and the direction.
  const HWND header = ListView_GetHeader(item(ids::kCwPlan));
  for (std::size_t each = 0; each < commission::kPlanColumns.size(); ++each) {
    HDITEMW heading{};
    heading.mask = HDI_FORMAT;
    Header_GetItem(header, static_cast<int>(each), &heading);
    heading.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (each == column) heading.fmt |= sortDown_ ? HDF_SORTDOWN : HDF_SORTUP;
    Header_SetItem(header, static_cast<int>(each), &heading);
  }
  showRows();
}

void CommissionDlg::setRunning(bool running) {
  // The title says a run goes, also where the window is only seen in the task bar.
  const std::wstring title =
      running ? std::wstring(kTitle) + L" - " + wideFromUtf8(runName_) : std::wstring(kTitle);
  ::SetWindowTextW(window_, title.c_str());
  if (running) cells_->finishEditing();  // a run takes the rows as they are then
  for (const int id : kStarters) enableControl(window_, item(id), !running, item(ids::kCwPlan));
  enableControl(window_, item(ids::kCwStop), running, item(ids::kCwPlan));
  sheet_.setLocked(running);
}

void CommissionDlg::startRun(RunKind kind, const std::string& name, const AdapterChoice& adapter,
                             std::vector<std::size_t> rows,
                             std::function<void(commission::DeviceField&, std::stop_token)> work) {
  runKind_ = kind;
  runName_ = name;
  runRows_ = std::move(rows);
  runOutcomes_.assign(runRows_.size(), RowOutcome{});
  lastWritten_.reset();
  runStarted_ = ports_.context.now();
  setRunning(true);
  const HWND bar = item(ids::kCwProgress);
  if (frontend::countsRows(kind)) {
    updateProgressBar();
  } else {
    // Busy: nothing to count.
    ::SetWindowLongPtrW(bar, GWL_STYLE, ::GetWindowLongPtrW(bar, GWL_STYLE) | PBS_MARQUEE);
    ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, 0);
  }
  const SegmentOpener open = ports_.openSegment;
  job_.start(
      [this, open, adapter, work = std::move(work)](std::stop_token stop) {
        const SegmentOpening opening = open(adapter);
        if (opening.end != SegmentEnd::Opened) {
          job_.post([this, detail = opening.detail] { say({detail, true}); });
          return;
        }
        work(opening.segment->field(), stop);
      },
      [this] { endRun(); });
}

void CommissionDlg::endRun() {
  setRunning(false);
  ::KillTimer(window_, kSecondsLeftTimer);
  const HWND bar = item(ids::kCwProgress);
  if ((::GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE) != 0) {
    ::SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    ::SetWindowLongPtrW(bar, GWL_STYLE, ::GetWindowLongPtrW(bar, GWL_STYLE) & ~static_cast<LONG_PTR>(PBS_MARQUEE));
  }
  if (frontend::countsRows(runKind_)) {
    updateProgressBar();
    return;
  }
  // A discovery or a fill counts no row: the bar shows nothing done rather than a full bar.
  ::SendMessageW(bar, PBM_SETRANGE32, 0, 1);
  ::SendMessageW(bar, PBM_SETPOS, 0, 0);
  ::SetWindowTextW(item(ids::kCwProgressText), L"");
}

void CommissionDlg::stopRun() { job_.stop(); }

void CommissionDlg::onStop() {
  job_.requestStop();
  say(frontend::stoppingRun());
}

void CommissionDlg::updateProgressBar() {
  if (!frontend::countsRows(runKind_)) return;
  const bool verifying = ports_.limits.verifyBound.count() > 0;
  std::optional<std::chrono::seconds> left;
  if (verifying && lastWritten_) left = frontend::verificationLeft(*lastWritten_, ports_.clock.now(), ports_.limits.verifyBound);
  const frontend::RunProgress progress = frontend::runProgress(runKind_, verifying, job_.running(), runOutcomes_, left);
  const HWND bar = item(ids::kCwProgress);
  ::SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::max<std::size_t>(1, progress.total)));
  ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progress.done), 0);
  ::SetWindowTextW(item(ids::kCwProgressText), wideFromUtf8(progress.text).c_str());
}

void CommissionDlg::showProgress(std::size_t runRow, const RowOutcome& outcome) {
  if (runRow >= runRows_.size() || !sheet_.setOutcome(runRows_[runRow], outcome)) return;
  runOutcomes_[runRow] = outcome;
  if (outcome.status == RowStatus::Written) {
    // The verification of a wave begins once its last device is written.
    lastWritten_ = ports_.clock.now();
    if (ports_.limits.verifyBound.count() > 0) ::SetTimer(window_, kSecondsLeftTimer, 1000, nullptr);
  }
  ::InvalidateRect(item(ids::kCwPlan), nullptr, FALSE);
  // Rows often change by the hundred at once: the bar is counted once they have arrived.
  if (progressDue_) return;
  progressDue_ = true;
  ::PostMessageW(window_, kCountProgressMessage, 0, 0);
}

commission::RowProgress CommissionDlg::progressPoster() {
  return [this](std::size_t row, const RowOutcome& outcome) {
    job_.post([this, row, outcome] { showProgress(row, outcome); });
  };
}

void CommissionDlg::onDiscover() {
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  say(frontend::askingDevices(adapter->friendlyName));
  const std::chrono::milliseconds wait = ports_.limits.discoveryWait;
  startRun(RunKind::Discover, frontend::runKindName(RunKind::Discover), *adapter, {}, [this, wait](commission::DeviceField& field, std::stop_token) {
    const commission::Discovery discovery = field.discover(wait);
    job_.post([this, discovery] {
      if (discovery.result == commission::FieldResult::Failed) {
        say(frontend::discoveryNotSent(discovery.detail));
        return;
      }
      // Rows in the order the devices answered.
      const std::vector<frontend::DiscoveredDevice> answers = frontend::discoveredDevices(discovery.answers);
      const auto unwritable = std::count_if(answers.begin(), answers.end(), [](const frontend::DiscoveredDevice& device) {
        return device.unwritable.has_value();
      });
      sheet_.addAnswers(answers);
      showRows();
      say(frontend::discoveryAnswered(answers.size(), static_cast<std::size_t>(unwritable),
                                      discovery.answersNotKept == 0 ? "" : answersNotKeptText(discovery.answersNotKept)));
    });
  });
}

void CommissionDlg::onFill() {
  const std::uint32_t first = addressOf(item(ids::kCwFirst));
  const std::uint32_t mask = addressOf(item(ids::kCwMask));
  const std::uint32_t gateway = addressOf(item(ids::kCwGateway));
  if (const std::optional<std::string> problem = frontend::fillFormProblem({first, mask, gateway})) {
    say({*problem, true});
    return;
  }
  const std::size_t count = sheet_.size();
  if (count == 0) {
    say(frontend::noRowsToFill());
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  std::vector<std::uint32_t> answered;
  for (const RowOutcome& outcome : sheet_.outcomes()) {
    if (!outcome.foundAt) continue;
    if (const auto found = commission::readDottedAddress(*outcome.foundAt)) answered.push_back(*found);
  }
  const std::set<std::uint32_t> taken = frontend::takenAddresses(gateway, adapter->address, answered);
  const std::string model = windowText(item(ids::kCwModel));  // for rows without one
  say(frontend::lookingForFreeAddresses(count, first));
  Clock& clock = ports_.clock;
  const commission::ProbeLimits limits = ports_.limits.probes;
  startRun(RunKind::Fill, frontend::runKindName(RunKind::Fill), *adapter, {}, [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const commission::FreeAddresses found = commission::freeAddresses(field, clock, first, mask, count, taken, limits, stop);
    job_.post([=, this] {
      if (found.stopped) return;
      const std::optional<std::vector<std::string>> ips = frontend::filledAddresses(found.range);
      if (!ips) {
        say(frontend::tooFewFreeAddresses(found.range.addresses.size(), first, count));
        return;
      }
      sheet_.fillAddresses(*ips, commission::dottedAddress(mask), commission::dottedAddress(gateway), model);
      showRows();
      say(frontend::rowsFilled(count, first, found.unchecked));
    });
  });
}

void CommissionDlg::onCheck() {
  const std::vector<commission::PlanRow> rows = sheet_.plan().rows;
  if (rows.empty()) {
    say(frontend::noRowsToCheck());
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  say(frontend::checkingRows(rows.size(), adapter->friendlyName));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  startRun(RunKind::Check, frontend::runKindName(RunKind::Check), *adapter, std::move(all),
           [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const Clock::TimePoint start = clock.now();
    commission::PlanRunner runner(field, clock, limits, progressPoster());
    const commission::PlanResult result = runner.check(rows, stop);
    const commission::RunStamp run = frontend::runStamp(commission::newRunId(ports_.context), start, clock);
    job_.post([this, result, adapter, run] { finishPlan(result, *adapter, std::nullopt, run); });
  });
}

void CommissionDlg::assign(frontend::RunRows which) {
  frontend::RunPlan chosen = frontend::runPlan(sheet_, which, selectedRows());
  if (!chosen.plan) {
    say({chosen.refusal, true});
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  // Every written device gets its line: a history that cannot take one is said before anything is sent.
  if (const std::optional<std::string> problem = ports_.history.checkWritable()) {
    say(frontend::historyNotWritable(*problem));
    return;
  }
  const commission::ValidPlan plan = *chosen.plan;
  say(frontend::checkingBeforeWriting(plan.rows().size(), adapter->friendlyName));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  startRun(RunKind::Assign, frontend::runRowsName(which), *adapter, std::move(chosen.rows),
           [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const Clock::TimePoint start = clock.now();
    const std::string runId = commission::newRunId(ports_.context);
    commission::PlanRunner runner(field, clock, limits, progressPoster());
    // Each wave's devices are in the history before their verification, also when the window
    // is closing.
    frontend::KeptPlanRun kept(ports_.history, ports_.context, kProgram, {adapter->friendlyName, adapter->address},
                               runId, plan, limits);
    const commission::PlanResult result = kept.run(runner, stop, [&](const std::vector<RowOutcome>& checked) {
      return confirmWriting(plan.rows(), checked, *adapter, stop);
    });
    const std::optional<std::string> historyFailure = kept.verificationFailure();
    const commission::RunStamp run = frontend::runStamp(runId, start, clock);
    job_.post([this, result, adapter, historyFailure, run] { finishPlan(result, *adapter, historyFailure, run); });
  });
}

commission::WriteConsent CommissionDlg::confirmWriting(const std::vector<commission::PlanRow>& rows,
                                                       const std::vector<RowOutcome>& checked,
                                                       const AdapterChoice& adapter, std::stop_token stop) {
  // The ready rows are asked about; the devices in place are offered in a second question,
  // as a message box has no check box.
  const std::string question = frontend::writeConfirmationText(rows, checked, adapter.friendlyName);
  const std::string rewrite = frontend::rewriteOfferText(frontend::countOf(checked, RowStatus::InPlace));
  auto answer = std::make_shared<WriteAnswer>();
  job_.post([this, question, rewrite, answer] {
    const auto ask = [this](const std::string& text) {
      return ::MessageBoxW(window_, wideFromUtf8(text).c_str(), caption_.c_str(),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    const bool yes = ask(question);
    const bool alsoInPlace = yes && !rewrite.empty() && ask(rewrite + "?");
    if (yes) say(frontend::writingThenLooking());
    const std::lock_guard lock(answer->mutex);
    answer->consent = !yes         ? commission::WriteConsent::Declined
                      : alsoInPlace ? commission::WriteConsent::ReadyAndInPlace
                                    : commission::WriteConsent::Ready;
    answer->answered.notify_all();
  });
  std::unique_lock lock(answer->mutex);
  answer->answered.wait(lock, stop, [&] { return answer->consent.has_value(); });
  return answer->consent.value_or(commission::WriteConsent::Declined);
}

void CommissionDlg::finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                               const std::optional<std::string>& historyFailure, const commission::RunStamp& run) {
  lastRun_ = run;
  lastRun_.facts = frontend::runFacts(ports_.context, runStarted_, adapter.address, kProgram, NETVELL_VERSION_TEXT);
  lastAdapter_ = adapter.friendlyName;
  for (std::size_t row = 0; row < result.rows.size() && row < runRows_.size(); ++row) {
    sheet_.setOutcome(runRows_[row], result.rows[row]);
  }
  runOutcomes_ = result.rows;
  runOutcomes_.resize(runRows_.size());
  showRows();
  say(frontend::planEnded(result, adapter.friendlyName, historyFailure));
}

void CommissionDlg::useRow() {
  const HWND list = item(ids::kCwPlan);
  const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED | LVNI_SELECTED);
  const std::optional<std::size_t> row = sheetRow(focused >= 0 ? focused : ListView_GetNextItem(list, -1, LVNI_SELECTED));
  if (!row) {
    say(frontend::chooseRowFirst());
    return;
  }
  const frontend::FormRow form = frontend::formRow(sheet_.cells()[*row]);
  const std::size_t line = *row + 1;
  if (!useInMainForm_ || !useInMainForm_(form)) {
    say(frontend::rowNotForMainForm(line));
    return;
  }
  say({frontend::formRowText(line, form)});
}

std::optional<std::wstring> CommissionDlg::chooseFile(bool saving, const wchar_t* title, const wchar_t* filter,
                                                     const std::string& suggested, const wchar_t* extension) {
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
  choice.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (saving ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(saving ? ::GetSaveFileNameW(&choice) : ::GetOpenFileNameW(&choice))) return std::nullopt;
  path.resize(path.find(L'\0'));
  return path;
}

void CommissionDlg::onLoadPlan() {
  const std::optional<std::wstring> path = chooseFile(false, L"Load plan", L"Plans (*.csv)\0*.csv\0All files\0*.*\0");
  if (!path) return;
  const std::string shownPath = utf8FromWide(*path);
  const commission::TextFile file = commission::readTextFile(shownPath);
  if (file.outcome != commission::FileRead::Read) {
    say(frontend::planNotRead(shownPath, commission::textFileReason(file)));
    return;
  }
  const std::string fileName = shownPath.substr(shownPath.find_last_of("\\/") + 1);
  // Changes not saved are not replaced without a word.
  if (sheet_.hasUnsavedChanges() &&
      ::MessageBoxW(window_, wideFromUtf8(frontend::replaceQuestionText(fileName)).c_str(), caption_.c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
    say({"The table is kept; nothing was loaded."});
    return;
  }
  frontend::SheetPlan loaded = frontend::sheetPlan(file.text, fileName);
  const std::size_t rows = loaded.rows.size();
  sheet_.setRows(std::move(loaded.rows));
  showRows();
  // What the cells alone do not tell is said here.
  std::string notes;
  for (const std::string& text : loaded.notes) notes += "\n" + text;
  if (!loaded.unplaced.empty()) {
    std::string text;
    for (const std::string& line : loaded.unplaced) text += (text.empty() ? "" : "\n") + line;
    say({text + notes, true});
    return;
  }
  const std::size_t invalid = frontend::invalidRows(sheet_.plan());
  say({frontend::loadedText(rows, invalid, fileName) + notes, invalid > 0});
}

void CommissionDlg::onSavePlan() {
  const std::optional<std::wstring> path = chooseFile(true, L"Save plan", L"Plans (*.csv)\0*.csv\0All files\0*.*\0",
                                                      frontend::suggestedPlanName(localTime()), L"csv");
  if (!path) return;
  const std::string shownPath = utf8FromWide(*path);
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
  const std::string adapterName =
      !lastAdapter_.empty() ? lastAdapter_
      : index >= 0 && static_cast<std::size_t>(index) < adapters_.size() ? adapters_[static_cast<std::size_t>(index)].friendlyName
                                                                           : "";
  const std::string report = frontend::reportText(frontend::reportFormatOf(shownPath), lastRun_, adapterName,
                                                  sheet_.plan().rows, sheet_.outcomes());
  say(saveWholeFile(*path, report) ? frontend::reportWritten(shownPath) : frontend::reportNotWritten(shownPath));
}

}  // namespace netvell
