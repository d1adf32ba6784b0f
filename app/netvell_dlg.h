#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "adapters/adapter_candidate.h"
#include "app/assign_verification.h"
#include "app/dialog_ports.h"
#include "app/dialog_units.h"
#include "app/help_viewer.h"
#include "assign/assign_command.h"
#include "frontend/commission_ports.h"
#include "frontend/form_row.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;

namespace netvell {

class CommissionWindow;
class GuiGate;
class HistoryWindow;
class IpAddressEdit;
class MacOctetValidator;

// The main window (template 102): the device form, the menu bar, Advanced Mode and the
// Assign button. Everything here runs on the GUI thread; other threads reach the window only
// through the ports in DialogPorts.
class CNETVELLDlg final : public QDialog, public AssignDialog {
 public:
  explicit CNETVELLDlg(DialogPorts ports, QWidget* parent = nullptr);
  ~CNETVELLDlg() override;

  // Starts the window as the framework does before a modal run (OnInitDialog), then shows it.
  void Create();
  // Create, then wait until the window closes: 1 after Enter read the form, 2 otherwise.
  int DoModal();

  // The data exchange; true for reading. False when a check failed.
  bool UpdateData(bool saveAndValidate);
  // The control with this id, or null.
  QWidget* GetDlgItem(int id) const;
  int deviceClass() const { return m_nDeviceClass; }
  // What Program > Commissioning… opens its window with; without it the item does nothing.
  // Find… finds devices through the same ports.
  void setCommissioning(CommissionPorts ports);
  // Puts a plan row into the form: the device list's text, the six MAC-ID octets and each
  // address the row holds (IP address, mask, gateway); false (and nothing changed) when its
  // MAC-ID is not a whole one.
  bool useDevice(const frontend::FormRow& row);

  // AssignDialog
  AssignForm readForm() override;
  void setDeviceClass(int deviceClass) override;
  int chooseAdapter() override;
  const std::vector<AdapterCandidate>& adapters() const override;
  void setProgress(int position) override;

  // The routing table.
  void OnAssignIpAddress();
  void OnDeviceSelChange();
  void OnQuit();
  void OnCommissioning();  // Program > Commissioning…: one non-modal window, kept once made
  void OnHistory();        // Program > History…: one non-modal window, kept once made
  void OnAbout();
  void OnMenuHelp();
  void OnHelp();  // the "&Help" button, command 57670
  void OnAdvancedMode();
  void OnCheckNetwork();  // Help > Check network…: one non-modal window at a time
  void OnFindDevice();    // Find…: the device chosen there goes into the MAC-ID row
  void OnSocketNotify(std::uintptr_t wParam, std::uint32_t lParam);

  // Both ask first when the commissioning window holds a run or unsaved changes, and stay
  // unless every question is answered yes.
  void accept() override;  // IDOK: Enter in a field
  void reject() override;  // IDCANCEL: Esc, the close box, Quit
  // A quit signal: closes as the close box does, without asking (GUI thread).
  void quitOnSignal(GuiGate& gate);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildForm();
  void buildStatusLine();
  void buildMenu();
  void OnInitDialog();
  // A whole MAC-ID pasted into any octet field fills the six; false for other text.
  bool pasteMacId(const QString& text);
  // Before anything is probed or sent: a warning box naming the first octet field without two
  // hexadecimal digits, and the focus there; true when the MAC-ID is whole or not used.
  bool macIdWhole();
  bool DoDataExchange(bool saveAndValidate);
  bool exchangeMacOctets(bool saveAndValidate);
  void exchangePresets(bool saveAndValidate);
  void exchangeDeviceList(bool saveAndValidate);
  void OnDestroy();
  void openHelp(std::uint32_t context);
  // F1 in `window` opens the help's topic `context`.
  void addHelpKey(QWidget* window, std::uint32_t context);
  // Asks about the commissioning window's work, if any; true when the program may end.
  bool mayQuit();
  bool keywordAccepted(const AdvancedKeyword& setting, QString& typed);
  void showAdvancedMode(bool on);
  QMenu* popupAt(int position) const;

  DialogPorts m_ports;
  HelpViewer m_help;
  DialogUnits m_units;
  QWidget* m_form;
  std::array<MacOctetValidator*, 6> m_macValidators{};

  QColor m_crBannerText;
  QIcon icon_;
  QMenuBar* m_menu = nullptr;
  QString m_strAdvModeBanner;
  IpAddressEdit* m_ipAddressCtrl = nullptr;
  std::array<QString, 6> m_strMacOctet;
  std::uint32_t m_dwNewIP;
  std::uint32_t m_dwNewNetmask;
  std::uint32_t m_dwNewGateway;
  QProgressBar* m_progressCtrl = nullptr;
  QLabel* m_statusLine = nullptr;  // below the form, outside the template
  QString m_strDeviceModel;
  int m_nDeviceClass;
  std::vector<AdapterCandidate> m_adapters;
  std::optional<CommissionPorts> m_commissionPorts;
  CommissionWindow* m_commissioning = nullptr;  // a child: made at its first opening
  HistoryWindow* m_history = nullptr;           // a child: made at its first opening
  bool m_quitUnasked = false;                   // a quit signal came: no one is there to answer
  std::unique_ptr<AssignVerification> m_verification;  // with the commissioning ports
};

}  // namespace netvell
