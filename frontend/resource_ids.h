#pragma once

// The numbers of the program's windows, controls, commands and texts, for both desktop
// programs. The resource script of the Windows program includes this file too (windres runs
// the C preprocessor over it), so the numbers are macros first; C++ reads them as ids::k….
// Every control can be found by its number: the Linux dialogs give it to the control as its
// object name, the Windows ones as its dialog item id.

// Dialog results and the buttons that give them.
#define NETVELL_IDOK 1
#define NETVELL_IDCANCEL 2

// Dialog templates and resources.
#define NETVELL_IDD_ABOUTBOX 100
#define NETVELL_IDD_MAIN 102
#define NETVELL_IDI_MAIN 128
#define NETVELL_IDR_MENU 132
#define NETVELL_IDD_ADVMODE 136

// Controls of the main dialog.
#define NETVELL_IDC_IPADDRESS 1000
#define NETVELL_IDC_NETMASK 1001
#define NETVELL_IDC_MAC_OCTET1 1002  // ... 1007 for octet 6
#define NETVELL_IDC_ASSIGN 1008
#define NETVELL_IDC_GATEWAY 1009
#define NETVELL_IDC_PROGRESS 1010
#define NETVELL_IDC_DEVICE_LIST 1012
#define NETVELL_IDC_MAC_LABEL 1015
#define NETVELL_IDC_DASH1 1016  // ... 1020 for the fifth dash
#define NETVELL_IDC_BANNER 1021
#define NETVELL_IDC_FIND 1022  // Find… beside the MAC-ID row, beyond the template
#define NETVELL_IDC_HELP 57670
#define NETVELL_IDC_STATIC (-1)  // a control nobody looks for

// Control of the keyword dialog.
#define NETVELL_IDC_KEYWORD 1014

// Menu commands.
#define NETVELL_ID_QUIT 32771
#define NETVELL_ID_MENU_HELP 32772
#define NETVELL_ID_ABOUT 32773
#define NETVELL_ID_ADVANCED_MODE 32775
#define NETVELL_ID_CHECK_NETWORK 32777
#define NETVELL_ID_COMMISSIONING 32778
#define NETVELL_ID_HISTORY 32779

#ifndef RC_INVOKED
#include <cstdint>

namespace netvell::ids {

inline constexpr int kOk = NETVELL_IDOK;
inline constexpr int kCancel = NETVELL_IDCANCEL;

inline constexpr int kAboutBox = NETVELL_IDD_ABOUTBOX;
inline constexpr int kMainDialog = NETVELL_IDD_MAIN;
inline constexpr int kIcon = NETVELL_IDI_MAIN;
inline constexpr int kMenu = NETVELL_IDR_MENU;
inline constexpr int kAdvModeDialog = NETVELL_IDD_ADVMODE;

inline constexpr int kIpAddress = NETVELL_IDC_IPADDRESS;
inline constexpr int kNetmask = NETVELL_IDC_NETMASK;
inline constexpr int kMacOctet1 = NETVELL_IDC_MAC_OCTET1;
inline constexpr int kAssign = NETVELL_IDC_ASSIGN;
inline constexpr int kGateway = NETVELL_IDC_GATEWAY;
inline constexpr int kProgress = NETVELL_IDC_PROGRESS;
inline constexpr int kDeviceList = NETVELL_IDC_DEVICE_LIST;
inline constexpr int kMacLabel = NETVELL_IDC_MAC_LABEL;
inline constexpr int kDash1 = NETVELL_IDC_DASH1;
inline constexpr int kBanner = NETVELL_IDC_BANNER;
inline constexpr int kFind = NETVELL_IDC_FIND;
inline constexpr int kHelpButton = NETVELL_IDC_HELP;

inline constexpr int kKeyword = NETVELL_IDC_KEYWORD;

inline constexpr int kQuit = NETVELL_ID_QUIT;
inline constexpr int kMenuHelp = NETVELL_ID_MENU_HELP;
inline constexpr int kAbout = NETVELL_ID_ABOUT;
inline constexpr int kAdvancedMode = NETVELL_ID_ADVANCED_MODE;
inline constexpr int kCheckNetwork = NETVELL_ID_CHECK_NETWORK;
inline constexpr int kCommissioning = NETVELL_ID_COMMISSIONING;
inline constexpr int kHistory = NETVELL_ID_HISTORY;

// Help: the framework's help-context base for resources plus the main dialog's template.
inline constexpr std::uint32_t kHelpContextBase = 0x20000;
inline constexpr std::uint32_t kMainHelpContext = kHelpContextBase + kMainDialog;  // 131174
// A window opened by a command has the framework's help context of that command.
inline constexpr std::uint32_t kCommandHelpBase = 0x10000;
inline constexpr std::uint32_t kCommissioningHelpContext = kCommandHelpBase + kCommissioning;  // 98314
inline constexpr std::uint32_t kHistoryHelpContext = kCommandHelpBase + kHistory;              // 98315
inline constexpr std::uint32_t kCheckNetworkHelpContext = kCommandHelpBase + kCheckNetwork;    // 98313

}  // namespace netvell::ids
#endif
