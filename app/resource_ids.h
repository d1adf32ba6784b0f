#pragma once

#include <cstdint>

// The numbers of the program's windows, controls, commands and texts. Every control can be
// found by its number: the dialogs give it to the control as its object name.
namespace netvell::ids {

// Dialog results and the buttons that give them.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// Dialog templates and resources.
inline constexpr int kAboutBox = 100;
inline constexpr int kMainDialog = 102;
inline constexpr int kIcon = 128;
inline constexpr int kMenu = 132;
inline constexpr int kAdvModeDialog = 136;

// Controls of the main dialog.
inline constexpr int kIpAddress = 1000;
inline constexpr int kNetmask = 1001;
inline constexpr int kMacOctet1 = 1002;  // ... 1007 for octet 6
inline constexpr int kAssign = 1008;
inline constexpr int kGateway = 1009;
inline constexpr int kProgress = 1010;
inline constexpr int kDeviceList = 1012;
inline constexpr int kMacLabel = 1015;
inline constexpr int kDash1 = 1016;  // ... 1020 for the fifth dash
inline constexpr int kBanner = 1021;
inline constexpr int kFind = 1022;  // Find… beside the MAC-ID row, beyond the template
inline constexpr int kHelpButton = 57670;

// Control of the keyword dialog.
inline constexpr int kKeyword = 1014;

// Menu commands.
inline constexpr int kQuit = 32771;
inline constexpr int kMenuHelp = 32772;
inline constexpr int kAbout = 32773;
inline constexpr int kAdvancedMode = 32775;
inline constexpr int kCheckNetwork = 32777;
inline constexpr int kCommissioning = 32778;
inline constexpr int kHistory = 32779;

// Help: the framework's help-context base for resources plus the main dialog's template.
inline constexpr std::uint32_t kHelpContextBase = 0x20000;
inline constexpr std::uint32_t kMainHelpContext = kHelpContextBase + kMainDialog;  // 131174
// A window opened by a command has the framework's help context of that command.
inline constexpr std::uint32_t kCommandHelpBase = 0x10000;
inline constexpr std::uint32_t kCommissioningHelpContext = kCommandHelpBase + kCommissioning;  // 98314
inline constexpr std::uint32_t kHistoryHelpContext = kCommandHelpBase + kHistory;              // 98315
inline constexpr std::uint32_t kCheckNetworkHelpContext = kCommandHelpBase + kCheckNetwork;    // 98313

}  // namespace netvell::ids
