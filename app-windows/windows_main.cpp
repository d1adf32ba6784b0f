// netvell.exe: the desktop program on Windows, the main dialog and its boxes as Win32 gives
// them. UTF-16 at the Win32 calls only, UTF-8 inside.
#include <windows.h>
#include <commctrl.h>
#include <winsock2.h>

#include <cstdlib>
#include <string>

#include "app-windows/netvell_dlg.h"
#include "app-windows/windows_program_ports.h"
#include "app/process_lifetimes.h"
#include "link/net/windows_text.h"

namespace {

constexpr UINT kSocketsFailedString = 103;

// The application name, every box's caption: the program's file name without extension.
std::wstring applicationName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"netvell";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  return name.substr(0, name.find_last_of(L'.'));
}

// The application's start: everything but the dialog. Never returns.
[[noreturn]] void runProgram() {
  // The progress bars, the IP address controls and the commissioning window's list.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_INTERNET_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  // Never destroyed: see app/process_lifetimes.h.
  auto* const ports = new netvell::WindowsProgramPorts(applicationName());
  WSADATA sockets{};
  if (::WSAStartup(MAKEWORD(1, 1), &sockets) != 0) {
    wchar_t text[128] = {};
    ::LoadStringW(::GetModuleHandleW(nullptr), kSocketsFailedString, text, 128);
    ports->boxes().show(netvell::utf8FromWide(text), netvell::BoxType::Plain);
    netvell::endProcessWithoutDestructors(EXIT_SUCCESS);
  }
  // No ActiveX hosting and no registry key for settings: the program uses neither.
  {
    netvell::CNETVELLDlg dialog(ports->dialogPorts());
    dialog.DoModal();
  }
  // The window has gone: a setup worker still running finds its boxes and progress answered
  // at once (the window handle says so), and the process ends under it without destructors.
  netvell::endProcessWithoutDestructors(EXIT_SUCCESS);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { runProgram(); }
