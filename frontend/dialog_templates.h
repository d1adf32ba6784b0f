#pragma once

// The dialog templates of both desktop programs: each dialog's caption and size, and its
// controls in template order (which is the tab order) with their kind, id, text, tab stop,
// place and size in dialog units. The Linux dialogs read the C++ tables below; the Windows
// program's resource script includes this file and expands the same rows into DIALOGEX
// statements (app-windows/netvell.rc). A row:
//   X(name, kind, id, text, tabStop, x, y, width, height, windowsStyle)
// windowsStyle is what the Win32 control needs beyond its kind (the resource script's only);
// kinds are Text, Edit, Button, DefaultButton, IpAddress, Progress, ComboBox and Icon.

#include "frontend/resource_ids.h"

// The templates' font; the Linux program takes the desktop's font in its place.
#define NETVELL_DIALOG_FONT_POINTS 8
#define NETVELL_DIALOG_FONT_FACE "MS Shell Dlg"

#define NETVELL_MAIN_DIALOG_CAPTION "Dorrek Netvell - V1.5"
#define NETVELL_MAIN_DIALOG_WIDTH 232
#define NETVELL_MAIN_DIALOG_HEIGHT 188
#define NETVELL_MAIN_DIALOG(X)                                                                          \
  X(Dash1, Text, NETVELL_IDC_DASH1, "-", 0, 95, 50, 8, 9, 0)                                            \
  X(Dash2, Text, NETVELL_IDC_DASH1 + 1, "-", 0, 119, 50, 8, 9, 0)                                       \
  X(Dash3, Text, NETVELL_IDC_DASH1 + 2, "-", 0, 143, 50, 8, 9, 0)                                       \
  X(Dash4, Text, NETVELL_IDC_DASH1 + 3, "-", 0, 167, 50, 8, 9, 0)                                       \
  X(Dash5, Text, NETVELL_IDC_DASH1 + 4, "-", 0, 191, 50, 8, 9, 0)                                       \
  X(MacOctet1, Edit, NETVELL_IDC_MAC_OCTET1, "", 1, 75, 48, 18, 13, ES_UPPERCASE)                       \
  X(MacOctet2, Edit, NETVELL_IDC_MAC_OCTET1 + 1, "", 1, 99, 48, 18, 13, ES_UPPERCASE)                   \
  X(MacOctet3, Edit, NETVELL_IDC_MAC_OCTET1 + 2, "", 1, 123, 48, 18, 13, ES_UPPERCASE)                  \
  X(MacOctet4, Edit, NETVELL_IDC_MAC_OCTET1 + 3, "", 1, 147, 48, 18, 13, ES_UPPERCASE)                  \
  X(MacOctet5, Edit, NETVELL_IDC_MAC_OCTET1 + 4, "", 1, 171, 48, 18, 13, ES_UPPERCASE)                  \
  X(MacOctet6, Edit, NETVELL_IDC_MAC_OCTET1 + 5, "", 1, 195, 48, 18, 13, ES_UPPERCASE)                  \
  X(IpAddress, IpAddress, NETVELL_IDC_IPADDRESS, "", 1, 101, 72, 112, 13, 0)                            \
  X(Netmask, IpAddress, NETVELL_IDC_NETMASK, "", 1, 101, 89, 112, 13, 0)                                \
  X(Gateway, IpAddress, NETVELL_IDC_GATEWAY, "", 1, 101, 105, 112, 13, 0)                               \
  X(Assign, Button, NETVELL_IDC_ASSIGN, "   Assign\nIP Address", 1, 125, 148, 63, 27,                   \
    BS_MULTILINE | BS_CENTER | BS_VCENTER)                                                              \
  X(MacLabel, Text, NETVELL_IDC_MAC_LABEL, "Device MAC-ID:", 0, 15, 50, 56, 13, 0)                      \
  X(IpLabel, Text, NETVELL_IDC_STATIC, "IP Address:", 0, 15, 74, 86, 14, 0)                             \
  X(Help, Button, NETVELL_IDC_HELP, "&Help", 0, 42, 148, 63, 27, 0)                                     \
  X(NetmaskLabel, Text, NETVELL_IDC_STATIC, "Subnet mask :", 0, 15, 91, 86, 14, 0)                      \
  X(GatewayLabel, Text, NETVELL_IDC_STATIC, "Standard Gateway:", 0, 15, 108, 86, 14, 0)                 \
  X(Progress, Progress, NETVELL_IDC_PROGRESS, "", 0, 16, 127, 198, 11, 0)                               \
  X(DevicesLabel, Text, NETVELL_IDC_STATIC, "Device selection:", 0, 15, 21, 83, 8, 0)                   \
  X(DeviceList, ComboBox, NETVELL_IDC_DEVICE_LIST, "", 1, 101, 19, 112, 108, 0)                         \
  X(Banner, Edit, NETVELL_IDC_BANNER, "", 1, 14, 4, 200, 12,                                            \
    ES_CENTER | ES_READONLY | NOT WS_BORDER | NOT WS_VISIBLE)

#define NETVELL_ABOUT_CAPTION "About Netvell"
#define NETVELL_ABOUT_WIDTH 235
#define NETVELL_ABOUT_HEIGHT 55
#define NETVELL_ABOUT_BOX(X)                                                          \
  X(Picture, Icon, NETVELL_IDC_STATIC, "", 0, 11, 17, 21, 20, 0)                                        \
  X(Version, Text, NETVELL_IDC_STATIC, "Netvell Version 1.5", 0, 40, 10, 119, 8, 0)                     \
  X(Notice, Text, NETVELL_IDC_STATIC, "Copyright (C) Dorrek", 0, 40, 25, 119, 8, 0)                     \
  X(Ok, DefaultButton, NETVELL_IDOK, "OK", 1, 178, 7, 50, 16, WS_GROUP)

#define NETVELL_KEYWORD_CAPTION "Set advanced mode"
#define NETVELL_KEYWORD_WIDTH 202
#define NETVELL_KEYWORD_HEIGHT 67
#define NETVELL_KEYWORD_DIALOG(X)                                               \
  X(Ok, DefaultButton, NETVELL_IDOK, "OK", 1, 17, 46, 50, 14, 0)                                        \
  X(Cancel, Button, NETVELL_IDCANCEL, "Cancel", 1, 132, 46, 50, 14, 0)                                  \
  X(Keyword, Edit, NETVELL_IDC_KEYWORD, "", 1, 63, 20, 112, 14, ES_PASSWORD)                            \
  X(Label, Text, NETVELL_IDC_STATIC, "Keyword", 0, 25, 23, 29, 8, 0)

// The menu bar's texts. The Help menu opens with Alt+E: Alt+H is the Help button's.
#define NETVELL_MENU_PROGRAM "&Program"
#define NETVELL_MENU_QUIT "&Quit"
#define NETVELL_MENU_ADVANCED_MODE "&Advanced Mode"
#define NETVELL_MENU_COMMISSIONING "&Commissioning…"
#define NETVELL_MENU_HISTORY "&History…"
#define NETVELL_MENU_HELP "H&elp"
#define NETVELL_MENU_HELP_ITEM "&Help"
#define NETVELL_MENU_ABOUT "&About"
#define NETVELL_MENU_CHECK_NETWORK "Check &network…"

#ifndef RC_INVOKED
#include <array>
#include <cstddef>

namespace netvell::frontend {

enum class ControlKind { Text, Edit, Button, DefaultButton, IpAddress, Progress, ComboBox, Icon };

struct ControlTemplate {
  ControlKind kind;
  int id;  // NETVELL_IDC_STATIC for a control nobody looks for
  const char* text;
  bool tabStop;
  int x;
  int y;
  int width;
  int height;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int width;
  int height;
};

#define NETVELL_TEMPLATE_ROW_NAME(name, kind, id, text, tab, x, y, width, height, style) name,
#define NETVELL_TEMPLATE_ROW(name, kind, id, text, tab, x, y, width, height, style) \
  ControlTemplate{ControlKind::kind, id, text, tab != 0, x, y, width, height},

namespace main_dialog {
inline constexpr DialogTemplate kDialog{NETVELL_IDD_MAIN, NETVELL_MAIN_DIALOG_CAPTION, NETVELL_MAIN_DIALOG_WIDTH,
                                        NETVELL_MAIN_DIALOG_HEIGHT};
enum Row : int { NETVELL_MAIN_DIALOG(NETVELL_TEMPLATE_ROW_NAME) kRows };
inline constexpr std::array<ControlTemplate, kRows> kControls{{NETVELL_MAIN_DIALOG(NETVELL_TEMPLATE_ROW)}};
}  // namespace main_dialog

namespace about_box {
inline constexpr DialogTemplate kDialog{NETVELL_IDD_ABOUTBOX, NETVELL_ABOUT_CAPTION, NETVELL_ABOUT_WIDTH,
                                        NETVELL_ABOUT_HEIGHT};
enum Row : int { NETVELL_ABOUT_BOX(NETVELL_TEMPLATE_ROW_NAME) kRows };
inline constexpr std::array<ControlTemplate, kRows> kControls{{NETVELL_ABOUT_BOX(NETVELL_TEMPLATE_ROW)}};
}  // namespace about_box

namespace keyword_dialog {
inline constexpr DialogTemplate kDialog{NETVELL_IDD_ADVMODE, NETVELL_KEYWORD_CAPTION, NETVELL_KEYWORD_WIDTH,
                                        NETVELL_KEYWORD_HEIGHT};
enum Row : int { NETVELL_KEYWORD_DIALOG(NETVELL_TEMPLATE_ROW_NAME) kRows };
inline constexpr std::array<ControlTemplate, kRows> kControls{{NETVELL_KEYWORD_DIALOG(NETVELL_TEMPLATE_ROW)}};
}  // namespace keyword_dialog

#undef NETVELL_TEMPLATE_ROW_NAME
#undef NETVELL_TEMPLATE_ROW

}  // namespace netvell::frontend
#endif
