#include "app-windows/netvell_dlg.h"

#include <commctrl.h>
#include <shellapi.h>
#include <winsock2.h>

#include <algorithm>

#include "adapters/adapter_question_box.h"
#include "adapters/choose_adapter.h"
#include "assign/setup_records.h"
#include "app-windows/address_fields.h"
#include "app-windows/find_device_dlg.h"
#include "app-windows/windows_lookup_warnings.h"
#include "app-windows/mac_id_fields.h"
#include "app-windows/small_dialogs.h"
#include "app-windows/window_ids.h"
#include "app-windows/window_text.h"
#include "frontend/find_texts.h"
#include "frontend/model_list.h"
#include "frontend/preset_address.h"
#include "frontend/mac_id_form.h"
#include "frontend/quit_questions.h"
#include "frontend/resource_ids.h"
#include "link/net/address_text.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

constexpr int kMacOctetLimit = 2;
// The system menu's About item and the strings of the resources.
constexpr UINT kSysAbout = 0x0010;
constexpr UINT kAboutItemString = 101;

// The controls that Advanced Mode hides, in the order it hides and shows them.
constexpr std::array<int, 13> kMacRow = {1002, 1003, 1004, 1005, 1006, 1007,
                                         1015, 1016, 1017, 1018, 1019, 1020, ids::kFind};
// The room for Find… beside the MAC-ID row and its place, in dialog units, as on Linux.
constexpr int kFindRoom = 30;
constexpr RECT kFindButton{218, 47, 218 + 38, 47 + 15};

std::wstring resourceString(UINT id) {
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::string dottedText(std::uint32_t address) {
  return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFFu) + '.' +
         std::to_string((address >> 8) & 0xFFu) + '.' + std::to_string(address & 0xFFu);
}

}  // namespace

CNETVELLDlg::CNETVELLDlg(WindowsDialogPorts ports) : m_ports(std::move(ports)), m_nDeviceClass(kNoKnownModel) {
  m_ports.shared.advancedMode = false;
  m_ports.shared.xportManager = nullptr;
}

INT_PTR CNETVELLDlg::DoModal() {
  return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ids::kMainDialog), nullptr,
                           dialogProcedure<CNETVELLDlg>, reinterpret_cast<LPARAM>(this));
}

void CNETVELLDlg::attach(HWND window) {
  m_hWnd = window;
  m_ports.window.set(window);
}

INT_PTR CNETVELLDlg::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      // Buttons, menu items and accelerators; the edits' and the list's notifications ask
      // for nothing (a new model choice takes effect when the form is next read).
      if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 1) {
        OnCommand(LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0u) == kSysAbout) {
        OnAbout();
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORMSGBOX:
      return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(m_hIcon);
    case WM_HELP:  // F1
      openHelp();
      return TRUE;
    case kSocketNotifyMessage:
      if (XportManager* manager = m_ports.shared.xportManager; manager != nullptr) {
        manager->onSocketNotification(static_cast<std::uintptr_t>(wParam), static_cast<std::uint32_t>(lParam));
      }
      return TRUE;
    case WindowJob::kJobTaskMessage:
      WindowJob::runPosted(lParam);
      return TRUE;
    case WindowsLookupWarnings::kWarningMessage:
      m_warning = WindowsLookupWarnings::takePosted(lParam);
      showStatusLine();
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL CNETVELLDlg::OnInitDialog() {
  // The template's initial data: the models, in the order the list shows them.
  for (const std::string& model : frontend::modelsInListOrder()) {
    ::SendMessageW(item(ids::kDeviceList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(model).c_str()));
  }
  typeMacIdFieldsAsDecided(m_hWnd);
  for (const int address : {ids::kIpAddress, ids::kNetmask, ids::kGateway}) {
    typeAddressAsDecided(item(address));
  }
  m_bannerBrush = ::CreateSolidBrush(RGB(255, 255, 255));
  if (!UpdateData(false)) {
    ::EndDialog(m_hWnd, -1);
    return TRUE;
  }
  if (const HMENU system = ::GetSystemMenu(m_hWnd, FALSE); system != nullptr) {
    const std::wstring about = resourceString(kAboutItemString);
    if (!about.empty()) {
      ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(system, MF_STRING, kSysAbout, about.c_str());
    }
  }
  WSADATA sockets{};
  if (::WSAStartup(MAKEWORD(1, 1), &sockets) != 0) {
    m_ports.boxes.show("Failed to Initialize Sockets", BoxType::Warning);
  }
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Drawn for the window's own DPI from the icon's sizes.
  ::LoadIconMetric(instance, MAKEINTRESOURCEW(ids::kIcon), LIM_LARGE, &m_hIcon);
  ::LoadIconMetric(instance, MAKEINTRESOURCEW(ids::kIcon), LIM_SMALL, &m_hSmallIcon);
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
  ::SetMenu(m_hWnd, ::LoadMenuW(instance, MAKEINTRESOURCEW(ids::kMenu)));
  addFindButton();
  addStatusLine();
  m_verification = std::make_unique<AssignVerification>(m_ports.commission, m_ports.boxes, [this](const std::string& text) {
    m_verificationText = text;
    showStatusLine();
  });
  m_verification->job().setWindow(m_hWnd);
  m_ports.verifyingLog.setVerify(
      [this](const AssignmentFacts& facts, const std::string& run) { m_verification->start(facts, run); });
  // The focus starts in the first octet, its text selected, as fields reached by Tab are.
  focusAndSelect(ids::kMacOctet1);
  return FALSE;
}

void CNETVELLDlg::OnCommand(int id) {
  switch (id) {
    case ids::kAssign:
      OnAssignIpAddress();
      break;
    case ids::kOk:  // Enter outside a push button
      if (UpdateData(true) && mayQuit()) ::EndDialog(m_hWnd, ids::kOk);
      break;
    case ids::kCancel:  // Esc, the close box, Alt+F4, Quit
      if (mayQuit()) ::EndDialog(m_hWnd, ids::kCancel);
      break;
    case ids::kQuit:
      ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
      break;
    case ids::kAbout:
      OnAbout();
      break;
    case ids::kMenuHelp:
    case ids::kHelpButton:
      openHelp();
      break;
    case ids::kAdvancedMode:
      OnAdvancedMode();
      break;
    case ids::kCommissioning:
      OnCommissioning();
      break;
    case ids::kCheckNetwork:
      OnCheckNetwork();
      break;
    case ids::kHistory:
      OnHistory();
      break;
    case ids::kFind:
      OnFindDevice();
      break;
    default:
      break;
  }
}

INT_PTR CNETVELLDlg::OnCtlColor(HDC dc, HWND control) {
  if (::GetDlgCtrlID(control) != ids::kBanner) {
    return FALSE;  // the dialog's own colours
  }
  ::SetTextColor(dc, m_crBannerText);
  ::SetBkColor(dc, RGB(255, 255, 255));
  return reinterpret_cast<INT_PTR>(m_bannerBrush);
}

bool CNETVELLDlg::UpdateData(bool saveAndValidate) {
  if (!exchangeMacOctets(saveAndValidate)) {
    return false;
  }
  if (saveAndValidate) {
    m_strAdvModeBanner = windowText(item(ids::kBanner));
  } else {
    setWindowText(item(ids::kBanner), m_strAdvModeBanner);
  }
  exchangePresets(saveAndValidate);
  exchangeDeviceList(saveAndValidate);
  return true;
}

bool CNETVELLDlg::exchangeMacOctets(bool saveAndValidate) {
  for (int i = 0; i < frontend::kMacFields; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const HWND octet = item(ids::kMacOctet1 + i);
    if (!saveAndValidate) {
      setWindowText(octet, m_strMacOctet[index]);
      ::SendMessageW(octet, EM_LIMITTEXT, kMacOctetLimit, 0);
      continue;
    }
    m_strMacOctet[index] = windowText(octet);
    if (m_strMacOctet[index].size() > kMacOctetLimit) {
      m_ports.boxes.show("Enter no more than " + std::to_string(kMacOctetLimit) + " characters.", BoxType::Warning);
      focusAndSelect(ids::kMacOctet1 + i);
      return false;
    }
  }
  return true;
}

void CNETVELLDlg::exchangePresets(bool saveAndValidate) {
  struct Preset {
    const char* key;
    int id;
    std::uint32_t* member;
  };
  const std::array<Preset, 3> presets = {{{"NEWIP", ids::kIpAddress, &m_dwNewIP},
                                          {"NEWnetmask", ids::kNetmask, &m_dwNewNetmask},
                                          {"NEWgateway", ids::kGateway, &m_dwNewGateway}}};
  const auto exchange = [this, saveAndValidate](int id, std::uint32_t& member) {
    if (saveAndValidate) {
      DWORD value = 0;
      ::SendMessageW(item(id), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
      member = value;
    } else {
      ::SendMessageW(item(id), IPM_SETADDRESS, 0, static_cast<LPARAM>(member));
    }
  };
  for (const Preset& preset : presets) {
    exchange(preset.id, *preset.member);
  }
  SharedValues& shared = m_ports.shared;
  if (shared.xportManager == nullptr) {
    XportManager& manager = m_ports.manager();
    manager.setWindow(&m_ports.notifications);
    shared.xportManager = &manager;
  }
  XportManager& manager = *shared.xportManager;
  for (const Preset& preset : presets) {
    *preset.member = toHostOrder(inetAddr(manager.settingValue(preset.key)));
    exchange(preset.id, *preset.member);
    if (const auto warning = frontend::presetWarning(preset.key, *preset.member)) {
      m_ports.boxes.show(*warning, BoxType::Warning);
    }
  }
}

void CNETVELLDlg::exchangeDeviceList(bool saveAndValidate) {
  const HWND devices = item(ids::kDeviceList);
  if (saveAndValidate) {
    m_strDeviceModel = windowText(devices);
    return;
  }
  const std::wstring model = wideFromUtf8(m_strDeviceModel);
  // The first item that begins with the text, as the combo box's own search finds it.
  const LRESULT found = m_strDeviceModel.empty()
                            ? CB_ERR
                            : ::SendMessageW(devices, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(model.c_str()));
  if (found == CB_ERR) {
    ::SendMessageW(devices, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextW(devices, model.c_str());
  }
}

AssignForm CNETVELLDlg::readForm() {
  UpdateData(true);
  AssignForm form;
  form.deviceModel = m_strDeviceModel;
  form.macOctets = m_strMacOctet;
  form.newIp = m_dwNewIP;
  form.newNetmask = m_dwNewNetmask;
  form.newGateway = m_dwNewGateway;
  form.newIpText = dottedText(m_dwNewIP);
  return form;
}

void CNETVELLDlg::setDeviceClass(int deviceClass) { m_nDeviceClass = deviceClass; }

int CNETVELLDlg::chooseAdapter() {
  AdapterQuestionBox question(m_ports.boxes);
  return ChooseAdapter(m_adapters, ChoicePorts{m_ports.tables, m_ports.errorText, m_ports.boxes, question});
}

const std::vector<AdapterCandidate>& CNETVELLDlg::adapters() const { return m_adapters; }

void CNETVELLDlg::setProgress(int position) {
  const HWND bar = item(ids::kProgress);
  ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  ::UpdateWindow(bar);  // shown at once, also while the command pauses
}

bool CNETVELLDlg::macIdWhole() {
  if (m_ports.shared.advancedMode) {
    return true;  // the row is hidden: every device of the segment is written
  }
  frontend::MacFieldTexts texts;
  for (int i = 0; i < frontend::kMacFields; ++i) {
    texts[static_cast<std::size_t>(i)] = windowText(item(ids::kMacOctet1 + i));
  }
  const std::optional<frontend::MacFieldProblem> problem = frontend::macIdFormProblem(texts);
  if (!problem) {
    return true;
  }
  m_ports.boxes.show(problem->text, BoxType::Warning);
  focusAndSelect(ids::kMacOctet1 + problem->field);
  return false;
}

void CNETVELLDlg::OnAssignIpAddress() {
  // Only a whole MAC-ID reaches the command, which reads each octet as far as it is a number.
  if (!macIdWhole()) {
    return;
  }
  // The last device's search holds the adapter: the new assignment goes first.
  if (m_verification) m_verification->stop();
  m_warning.clear();
  m_verificationText.clear();
  showStatusLine();
  RunAssignCommand(AssignPorts{*this, m_ports.boxes, m_ports.probe, m_ports.launcher, m_ports.shared,
                               m_ports.adapterLocks});
}

void CNETVELLDlg::OnAbout() { runAboutBox(m_hWnd); }

void CNETVELLDlg::OnCommissioning() {
  if (!m_commissioning) {
    m_commissioning = std::make_unique<CommissionDlg>(
        m_ports.commission, m_ports.caption,
        [this](const frontend::FormRow& row) { return useDevice(row); });
  }
  m_commissioning->show(m_hWnd);
}

bool CNETVELLDlg::mayQuit() {
  if (!m_commissioning) return true;
  const frontend::OpenWork work{m_commissioning->running(), m_commissioning->hasUnsavedChanges()};
  for (const std::string& question : frontend::quitQuestions(work)) {
    if (m_ports.boxes.show(question, BoxType::Question) != kIdYes) return false;
  }
  // A begun write is finished and gets its history line before the dialog goes.
  if (work.running) m_commissioning->stopRun();
  return true;
}

void CNETVELLDlg::OnCheckNetwork() {
  if (!m_checkNetwork) m_checkNetwork = std::make_unique<CheckNetworkDlg>(m_ports.networkCheck);
  m_checkNetwork->show(m_hWnd);
}

void CNETVELLDlg::OnHistory() {
  if (!m_history) m_history = std::make_unique<HistoryDlg>(m_ports.commission.history);
  m_history->show(m_hWnd);
}

void CNETVELLDlg::OnFindDevice() {
  FindDeviceDlg find(m_ports.commission);
  if (const std::optional<std::string> mac = find.run(m_hWnd); mac && putMacId(m_hWnd, mac->c_str())) {
    // The device's new address is what the form asks for next.
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(ids::kIpAddress)), TRUE);
  }
}

bool CNETVELLDlg::useDevice(const frontend::FormRow& row) {
  if (!putMacId(m_hWnd, row.mac.c_str())) {
    return false;
  }
  m_strDeviceModel = row.model;
  exchangeDeviceList(false);
  // A cell without an address leaves the field as it was.
  for (const auto& [id, address] : {std::pair{ids::kIpAddress, row.ip}, std::pair{ids::kNetmask, row.mask},
                                    std::pair{ids::kGateway, row.gateway}}) {
    if (address) ::SendMessageW(item(id), IPM_SETADDRESS, 0, static_cast<LPARAM>(*address));
  }
  return true;
}

void CNETVELLDlg::openHelp() {
  // The help file's first topic is 131174, the main dialog's: the page opens there.
  const bool there = ::GetFileAttributesW(m_ports.helpFile.c_str()) != INVALID_FILE_ATTRIBUTES;
  const HINSTANCE opened =
      there ? ::ShellExecuteW(m_hWnd, L"open", m_ports.helpFile.c_str(), nullptr, nullptr, SW_SHOWNORMAL) : nullptr;
  if (reinterpret_cast<INT_PTR>(opened) <= 32) {
    m_ports.boxes.show("Failed to launch help.", BoxType::Warning);
  }
}

void CNETVELLDlg::OnAdvancedMode() {
  const HMENU program = ::GetSubMenu(::GetMenu(m_hWnd), 0);
  const auto setCheck = [program](bool checked) {
    if (program != nullptr) ::CheckMenuItem(program, 1, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
  };
  SharedValues& shared = m_ports.shared;
  if (shared.advancedMode) {
    shared.advancedMode = false;
    setCheck(false);
    showAdvancedMode(false);
    return;
  }
  // Read afresh each time, so that an administrator's change applies without a restart. A
  // setting that refuses every keyword says so before anyone types.
  const AdvancedKeyword setting = m_ports.keyword();
  if (!setting.problem().empty()) {
    m_ports.boxes.show(setting.problem(), BoxType::Warning);
    return;
  }
  std::string typed;
  if (runKeywordDialog(m_hWnd, typed) != ids::kOk) {
    return;
  }
  if (!checkKeywordWhileWaiting(m_hWnd, setting, typed)) {  // wipes `typed`
    m_ports.boxes.show("password not correct!", BoxType::Warning);
    return;
  }
  shared.advancedMode = true;
  setCheck(true);
  showAdvancedMode(true);
}

void CNETVELLDlg::showAdvancedMode(bool on) {
  for (const int id : kMacRow) {
    ::ShowWindow(item(id), on ? SW_HIDE : SW_SHOW);
  }
  ::ShowWindow(item(ids::kBanner), on ? SW_SHOW : SW_HIDE);
}

void CNETVELLDlg::focusAndSelect(int id) {
  ::SetFocus(item(id));
  ::SendMessageW(item(id), EM_SETSEL, 0, -1);
}

void CNETVELLDlg::addFindButton() {
  RECT room{0, 0, kFindRoom, 0};
  ::MapDialogRect(m_hWnd, &room);
  RECT outer{};
  ::GetWindowRect(m_hWnd, &outer);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left + room.right, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT at = kFindButton;
  ::MapDialogRect(m_hWnd, &at);
  // Off the template's tab chain, as on Linux: Alt+N reaches it.
  const HWND find = ::CreateWindowExW(0, L"Button", L"Fi&nd…", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at.left, at.top,
                                      at.right - at.left, at.bottom - at.top, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::kFind)),
                                      ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(find, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)), FALSE);
  // In the z-order after the last octet, so that the dialog manager's searches meet it there.
  ::SetWindowPos(find, item(ids::kMacOctet1 + frontend::kMacFields - 1), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CNETVELLDlg::showStatusLine() {
  const std::wstring text = wideFromUtf8(frontend::statusLineText(m_warning, m_verificationText));
  ::SetWindowTextW(m_statusLine, text.c_str());
  // The line grows (and shrinks back to one line) with its wrapped text, the dialog with it.
  RECT line{};
  ::GetWindowRect(m_statusLine, &line);
  RECT needed{0, 0, line.right - line.left, 0};
  const HDC dc = ::GetDC(m_statusLine);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_statusLine, WM_GETFONT, 0, 0)));
  ::DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_statusLine, dc);
  RECT oneLine{0, 0, 0, 10};
  ::MapDialogRect(m_hWnd, &oneLine);
  const LONG height = std::max(needed.bottom, oneLine.bottom);
  const LONG grow = height - (line.bottom - line.top);
  if (grow == 0) return;
  ::SetWindowPos(m_statusLine, nullptr, 0, 0, line.right - line.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT outer{};
  ::GetWindowRect(m_hWnd, &outer);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNETVELLDlg::addStatusLine() {
  // As wide as the progress bar, below the lowest control (the buttons lie below the bar).
  RECT bar{};
  ::GetWindowRect(item(ids::kProgress), &bar);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
  LONG lowest = bar.bottom;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT at{};
    ::GetWindowRect(child, &at);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&at), 2);
    lowest = std::max(lowest, at.bottom);
  }
  RECT line{0, 0, 4, 10};  // dialog units: the gap above it, its height
  ::MapDialogRect(m_hWnd, &line);
  const int gap = line.right;
  m_statusLine = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, bar.left,
                                   lowest + gap, bar.right - bar.left, line.bottom, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::kVerificationLine)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(m_statusLine, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)), FALSE);
  RECT outer{};
  ::GetWindowRect(m_hWnd, &outer);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + line.bottom + gap,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNETVELLDlg::OnDestroy() {
  // From here on a worker's boxes and positions are answered at once, and notifications
  // dropped. The help opens in the browser, a program of its own: no help window to close.
  m_ports.window.clear();
  // A commissioning run ends first: a begun write is finished and gets its history line.
  if (m_commissioning) m_commissioning->stopRun();
  if (m_checkNetwork) m_checkNetwork->stopWorker();
  m_ports.verifyingLog.setVerify({});
  if (m_verification) m_verification->stop();  // its line says "off"
  ::DestroyIcon(m_hIcon);
  ::DestroyIcon(m_hSmallIcon);
  ::DeleteObject(m_bannerBrush);
}

}  // namespace netvell
