#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/adapter_candidate.h"
#include "app-windows/assign_verification.h"
#include "app-windows/check_network_dlg.h"
#include "app-windows/commission_dlg.h"
#include "app-windows/dialog_procedure.h"
#include "app-windows/history_dlg.h"
#include "app-windows/windows_program_ports.h"
#include "assign/assign_command.h"

namespace netvell {

// The main dialog (template 102) as a Win32 dialog from the program's resources: the device
// form, the menu bar, Advanced Mode and the Assign button. Everything here runs on the GUI
// thread; a setup worker reaches the dialog only through the progress bar and its own boxes,
// and the sockets' readiness arrives as the WM_USER+3 message posted to the dialog.
class CNETVELLDlg final : public AssignDialog {
 public:
  explicit CNETVELLDlg(WindowsDialogPorts ports);

  // Runs the dialog modally: 1 after Enter read the form, 2 otherwise, -1 when it could not
  // be made.
  INT_PTR DoModal();

  // AssignDialog
  AssignForm readForm() override;
  void setDeviceClass(int deviceClass) override;
  int chooseAdapter() override;
  const std::vector<AdapterCandidate>& adapters() const override;
  void setProgress(int position) override;

 private:
  template <typename Dialog>
  friend INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void attach(HWND window);
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);

  BOOL OnInitDialog();
  void OnCommand(int id);
  void OnSysCommand(WPARAM id, LPARAM lParam);
  INT_PTR OnCtlColor(HDC dc, HWND control);
  void OnAssignIpAddress();
  void OnAdvancedMode();
  void OnAbout();
  void OnCommissioning();
  void OnCheckNetwork();
  void OnHistory();
  void OnFindDevice();
  // Without unsaved work or a run in the commissioning window, true; otherwise true once each
  // of its questions is answered Yes, a run then stopped.
  bool mayQuit();
  // Puts a row of the commissioning window into the form; false when its MAC-ID is not whole.
  bool useDevice(const frontend::FormRow& row);
  void openHelp();
  void OnDestroy();
  // Find… beside the MAC-ID row, the dialog wider by its room as on Linux.
  void addFindButton();
  // The status line below the buttons, the dialog grown to hold it: the warning when the
  // MAC-ID answered from several addresses, under it the verification's words.
  void addStatusLine();
  void showStatusLine();

  bool UpdateData(bool saveAndValidate);
  bool exchangeMacOctets(bool saveAndValidate);
  void exchangePresets(bool saveAndValidate);
  void exchangeDeviceList(bool saveAndValidate);
  // Before anything is probed or sent: a warning box naming the first octet field without two
  // hexadecimal digits, and the focus there; true when the MAC-ID is whole or not used.
  bool macIdWhole();
  void showAdvancedMode(bool on);
  void focusAndSelect(int id);
  HWND item(int id) const { return ::GetDlgItem(m_hWnd, id); }

  WindowsDialogPorts m_ports;
  HWND m_hWnd = nullptr;
  HICON m_hIcon = nullptr;
  HICON m_hSmallIcon = nullptr;
  HBRUSH m_bannerBrush = nullptr;
  COLORREF m_crBannerText = RGB(255, 0, 0);
  std::string m_strAdvModeBanner = "ADVANCED MODE!";
  std::array<std::string, 6> m_strMacOctet{"00", "20", "4A", "00", "00", "00"};
  std::uint32_t m_dwNewIP = 0xC0A848DFu;
  std::uint32_t m_dwNewNetmask = 0xFFFFFF00u;
  std::uint32_t m_dwNewGateway = 0xC0A848FEu;
  std::string m_strDeviceModel;
  int m_nDeviceClass;
  std::vector<AdapterCandidate> m_adapters;
  std::unique_ptr<CommissionDlg> m_commissioning;  // made when first opened
  std::unique_ptr<CheckNetworkDlg> m_checkNetwork;  // made when first opened
  std::unique_ptr<HistoryDlg> m_history;            // made when first opened
  HWND m_statusLine = nullptr;  // below the buttons, outside the template
  std::string m_warning;        // the status line's first line, when there is one
  std::string m_verificationText;
  std::unique_ptr<AssignVerification> m_verification;
};

}  // namespace netvell
