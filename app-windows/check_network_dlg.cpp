/*
 * Runs the network-check window. refresh gathers the facts on the WindowJob and posts them to
 * showFacts. showFacts rebuilds the adapter choice and then the findings list, both from
 * netcheck::checkNetwork. probe sends one query on the chosen adapter and posts the answers to
 * showProbe. busy_ allows one job at a time. setBusy enables the buttons from busy_, the facts,
 * the chosen adapter and the findings shown. findings_ and adapterNames_ are what the list views
 * and the choice currently show, so custom draw, selection and chosenAdapter all index into them.
 */
#include "app-windows/check_network_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "app-windows/control_enabling.h"
#include "app-windows/list_view.h"
#include "app-windows/window_ids.h"
#include "app-windows/window_text.h"
#include "frontend/check_network_texts.h"
#include "link/mac_text.h"
#include "link/net/windows_text.h"
#include "netcheck/network_text.h"

namespace netvell {

namespace {

using netcheck::Finding;
using netcheck::Severity;

// One column per field that showFindings adds for each finding, in the same order.
const std::vector<ListColumn> kFindingColumns = {
    {"Severity", 40}, {"Adapter", 60}, {"Found", 110}, {"What it means", 120}, {"What to do", 110}};
const std::vector<ListColumn> kAnswerColumns = {{"MAC-ID", 90}, {"Address", 90}};

// Returns the text colour of the severity word. Black is used for a value outside the four listed
// ones.
COLORREF severityColour(Severity severity) {
  switch (severity) {
    case Severity::Ok: return RGB(46, 125, 50);
    case Severity::Note: return RGB(21, 101, 192);
    case Severity::Warning: return RGB(230, 124, 0);
    case Severity::Problem: return RGB(198, 40, 40);
  }
  return RGB(0, 0, 0);
}

}  // namespace

CheckNetworkDlg::CheckNetworkDlg(NetworkCheckPorts ports) : ports_(std::move(ports)) {}

void CheckNetworkDlg::show(HWND owner) {
  // When the window cannot be made, nothing is shown.
  if (!madeModeless(*this, window_, ids::kCheckNetworkWindow, owner)) return;
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
  // Every show gathers the facts afresh, unless a job is already busy.
  refresh();
}

INT_PTR CheckNetworkDlg::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      onInit();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ids::kCnRefresh: refresh(); break;
        case ids::kCnProbe: probe(); break;
        case ids::kCnAdapter:
          if (HIWORD(wParam) == CBN_SELCHANGE) showFindings();
          break;
        case IDCANCEL: close(); break;  // Close, Esc
        default: break;
      }
      return TRUE;
    case WM_NOTIFY:
      // onNotify returns std::nullopt for notifications it does not handle.
      return notifyAnswer(window_, onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam));
    case WM_CLOSE:
      close();
      return TRUE;
    case WindowJob::kJobTaskMessage:
      WindowJob::runPosted(lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

void CheckNetworkDlg::onInit() {
  // The worker's posts are delivered to this window as kJobTaskMessage.
  job_.setWindow(window_);
  for (const int id : {ids::kCnFindings, ids::kCnAnswers}) {
    ListView_SetExtendedListViewStyle(item(id), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP);
  }
  addListColumns(window_, item(ids::kCnFindings), kFindingColumns);
  addListColumns(window_, item(ids::kCnAnswers), kAnswerColumns);
}

std::optional<LRESULT> CheckNetworkDlg::onNotify(const NMHDR& header, LPARAM lParam) {
  // Only the findings list is handled; the answers list draws by default.
  if (header.idFrom != static_cast<UINT_PTR>(ids::kCnFindings)) return std::nullopt;
  if (header.code == LVN_ITEMCHANGED) {
    const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Only a row that gains the selection updates the detail text; losing the selection leaves it
    // as it is.
    if ((change.uNewState & LVIS_SELECTED) != 0) showFinding(change.iItem);
    return 0;
  }
  if (header.code != NM_CUSTOMDRAW) return std::nullopt;
  // The severity's word in its colour.
  auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  switch (draw.nmcd.dwDrawStage) {
    // Asks for per-item and then per-subitem notifications, so each cell of the severity column
    // can get its own colour.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: return CDRF_DODEFAULT;
  }
  const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
  // Only the first column is coloured, and only for a row that findings_ still holds. Every other
  // cell gets the default colour back.
  draw.clrText = draw.iSubItem == 0 && row < findings_.size() ? severityColour(findings_[row].severity) : CLR_DEFAULT;
  return CDRF_NEWFONT;
}

void CheckNetworkDlg::refresh() {
  // One job at a time: a refresh during a probe or another refresh is ignored.
  if (busy_) return;
  setBusy(true);
  setWindowText(item(ids::kCnSummary), frontend::readingNetworkSettingsText());
  job_.start(
      [this, gather = ports_.gatherFacts](std::stop_token stop) {
        netcheck::NetworkFacts facts = gather();
        // A stopped gather posts nothing. The second function clears busy and re-enables the
        // controls.
        if (stop.stop_requested()) return;
        job_.post([this, facts = std::move(facts)]() mutable { showFacts(std::move(facts)); });
      },
      [this] { setBusy(false); });
}

void CheckNetworkDlg::probe() {
  // The "All adapters" entry yields no adapter, so a probe needs one adapter chosen.
  const std::optional<std::string> adapter = chosenAdapter();
  if (busy_ || !adapter) return;
  setBusy(true);
  // Answers of an earlier probe are cleared before the new one starts.
  ListView_DeleteAllItems(item(ids::kCnAnswers));
  setWindowText(item(ids::kCnProbeStatus), frontend::probingText(*adapter));
  job_.start(
      [this, run = ports_.probe, adapter = *adapter](std::stop_token stop) {
        netcheck::SegmentProbeResult result = run(adapter, stop);
        if (stop.stop_requested()) return;
        job_.post([this, result = std::move(result)] { showProbe(result); });
      },
      [this] { setBusy(false); });
}

void CheckNetworkDlg::showFacts(netcheck::NetworkFacts facts) {
  facts_ = std::move(facts);
  // The choice is refilled first, because showFindings reads the chosen adapter from it.
  fillAdapterChoice();
  showFindings();
}

void CheckNetworkDlg::fillAdapterChoice() {
  // The chosen adapter's name is read before the combo box is cleared, so it can be chosen again
  // below.
  const std::optional<std::string> kept = chosenAdapter();
  const HWND choice = item(ids::kCnAdapter);
  ::SendMessageW(choice, CB_RESETCONTENT, 0, 0);
  ::SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"All adapters"));
  adapterNames_.clear();
  // The adapters the check looks at, in its order.
  for (const Finding& finding : netcheck::checkNetwork(*facts_, std::nullopt)) {
    if (!finding.adapter || std::find(adapterNames_.begin(), adapterNames_.end(), *finding.adapter) != adapterNames_.end()) {
      continue;
    }
    adapterNames_.push_back(*finding.adapter);
    ::SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(*finding.adapter).c_str()));
  }
  const auto at = kept ? std::find(adapterNames_.begin(), adapterNames_.end(), *kept) : adapterNames_.end();
  // Entry 0 is "All adapters", so the names sit one higher. For example, a kept name that is
  // second in adapterNames_ gives entry 2. A kept name that has gone, or no kept name, falls back
  // to 0.
  const auto index = at == adapterNames_.end() ? 0 : 1 + std::distance(adapterNames_.begin(), at);
  ::SendMessageW(choice, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CheckNetworkDlg::showFindings() {
  if (!facts_) return;
  // Findings are recomputed for the current choice and kept in findings_ for drawing, the detail
  // text and setBusy.
  findings_ = netcheck::checkNetwork(*facts_, chosenAdapter());
  const HWND list = item(ids::kCnFindings);
  ListView_DeleteAllItems(list);
  for (std::size_t index = 0; index < findings_.size(); ++index) {
    const Finding& finding = findings_[index];
    const netcheck::FindingWords words = netcheck::findingWords(finding);
    addListRow(list, static_cast<int>(index),
               {netcheck::severityWord(finding.severity), frontend::findingPlaceText(finding), words.found, words.meaning,
                words.action});
  }
  setWindowText(item(ids::kCnSummary), netcheck::findingsSummary(findings_));
  setWindowText(item(ids::kCnDetail), "");
  // Calling setBusy again with the same value recomputes whether Probe may be used under the new
  // choice and findings.
  setBusy(busy_);  // the Probe button follows the choice
}

void CheckNetworkDlg::showFinding(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= findings_.size()) return;
  const netcheck::FindingWords words = netcheck::findingWords(findings_[static_cast<std::size_t>(row)]);
  // Lines are joined with "\r\n" for the edit control. The action line is added only when there is
  // one.
  std::string text = words.found + "\r\n" + words.meaning;
  if (!words.action.empty()) text += "\r\n" + words.action;
  setWindowText(item(ids::kCnDetail), text);
}

void CheckNetworkDlg::showProbe(const netcheck::SegmentProbeResult& result) {
  setWindowText(item(ids::kCnProbeStatus), netcheck::segmentProbeText(result));
  const HWND list = item(ids::kCnAnswers);
  ListView_DeleteAllItems(list);
  for (std::size_t index = 0; index < result.answers.size(); ++index) {
    const DeviceEntry& answer = result.answers[index];
    addListRow(list, static_cast<int>(index), {macIdText(answer.mac), answer.ipText});
  }
}

std::optional<std::string> CheckNetworkDlg::chosenAdapter() const {
  const LRESULT index = ::SendMessageW(item(ids::kCnAdapter), CB_GETCURSEL, 0, 0);
  // CB_ERR (-1) when nothing is chosen, and entry 0, both give no adapter. For example, entry 1
  // gives adapterNames_[0].
  if (index < 1 || static_cast<std::size_t>(index) > adapterNames_.size()) return std::nullopt;
  return adapterNames_[static_cast<std::size_t>(index) - 1];
}

void CheckNetworkDlg::setBusy(bool busy) {
  busy_ = busy;
  const HWND findings = item(ids::kCnFindings);
  enableControl(window_, item(ids::kCnRefresh), !busy, findings);
  // The adapter choice stays disabled until facts have been gathered once.
  enableControl(window_, item(ids::kCnAdapter), !busy && facts_, findings);
  // Nothing to send on an adapter that the check finds unusable.
  const bool problem = netcheck::worstSeverity(findings_) == Severity::Problem;
  enableControl(window_, item(ids::kCnProbe), !busy && facts_ && chosenAdapter() && !problem, findings);
}

void CheckNetworkDlg::close() {
  // Stopping the job first means that no posted result arrives for a hidden window. The window is
  // hidden, not destroyed.
  job_.stop();
  ::ShowWindow(window_, SW_HIDE);
}

}  // namespace netvell
