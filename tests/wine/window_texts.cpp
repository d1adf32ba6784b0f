// netvell-wine-windows.exe: what the program's windows say, read through the system, for the
// wine tests that drive netvell.exe (the tests read no pixels to know what a box says).
//   netvell-wine-windows.exe            every visible top-level window: its title on a line
//                                       (then a tab and "foreground" for the foreground window),
//                                       then one line per child: a tab, class, id, text and
//                                       "visible" or "hidden", tab-separated
//                                       (a progress bar's text: its position, '/', its end)
//   netvell-wine-windows.exe list TITLE ID
//                                       the report-view list with this id in the window with
//                                       exactly this title: one line per row, its cells
//                                       tab-separated, read with LVM_GETITEMTEXTW
//   netvell-wine-windows.exe shot TITLE FILE.png
//                                       the window with exactly this title as it is on screen
// Output in UTF-8 with LF line ends.
#include <windows.h>
#include <commctrl.h>
// Before GDI+, which needs what WIN32_LEAN_AND_MEAN leaves out of windows.h.
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  out.resize(out.size() - 1);
  return out;
}

std::wstring windowText(HWND window) {
  // WM_GETTEXT reaches controls of another process too (GetWindowTextW does not).
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '|';
    if (c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
  wchar_t className[128] = {};
  GetClassNameW(child, className, 128);
  std::string text = oneLine(utf8(windowText(child)));
  if (std::wstring(className) == PROGRESS_CLASSW) {
    text = std::to_string(SendMessageW(child, PBM_GETPOS, 0, 0)) + "/" +
           std::to_string(SendMessageW(child, PBM_GETRANGE, FALSE, 0));
  }
  std::printf("\t%s\t%d\t%s\t%s\n", utf8(className).c_str(), GetDlgCtrlID(child), text.c_str(),
              IsWindowVisible(child) ? "visible" : "hidden");
  return TRUE;
}

// The list's cells: the item and the text buffer live in the list's own process, where the
// list writes the text, and are read back from there.
int printList(const std::wstring& title, int id) {
  const HWND window = FindWindowW(nullptr, title.c_str());
  const HWND list = window == nullptr ? nullptr : GetDlgItem(window, id);
  DWORD owner = 0;
  if (list == nullptr || GetWindowThreadProcessId(list, &owner) == 0) {
    std::fprintf(stderr, "no such list\n");
    return 1;
  }
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
  if (process == nullptr) return 1;
  constexpr int kTextRoom = 512;
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kTextRoom * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  if (remote == nullptr) return 1;
  auto* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
  const auto rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  const auto columns = SendMessageW(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0);
  for (LRESULT row = 0; row < rows; ++row) {
    std::string line;
    for (LRESULT column = 0; column < columns; ++column) {
      LVITEMW cell{};
      cell.iSubItem = static_cast<int>(column);
      cell.pszText = remoteText;
      cell.cchTextMax = kTextRoom;
      WriteProcessMemory(process, remote, &cell, sizeof cell, nullptr);
      const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
      std::wstring text(static_cast<std::size_t>(length), L'\0');
      if (length > 0) ReadProcessMemory(process, remoteText, text.data(), text.size() * sizeof(wchar_t), nullptr);
      line += (column == 0 ? "" : "\t") + oneLine(utf8(text));
    }
    std::printf("%s\n", line.c_str());
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return 0;
}

BOOL CALLBACK printTopLevel(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  const std::wstring title = windowText(window);
  if (title.empty() || title == L"Default IME") return TRUE;
  std::printf("%s%s\n", utf8(title).c_str(), GetForegroundWindow() == window ? "\tforeground" : "");
  EnumChildWindows(window, printChild, 0);
  return TRUE;
}

int shot(const std::wstring& title, const std::wstring& file) {
  const HWND window = FindWindowW(nullptr, title.c_str());
  RECT area{};
  if (window == nullptr || !GetWindowRect(window, &area)) {
    std::fprintf(stderr, "no window with that title\n");
    return 1;
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ previous = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  // Saved as PNG through GDI+'s encoder.
  namespace flat = Gdiplus::DllExports;
  const Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (flat::GdipCreateBitmapFromHBITMAP(picture, nullptr, &bitmap) == Gdiplus::Ok) {
      const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
      saved = flat::GdipSaveImageToFile(bitmap, file.c_str(), &png, nullptr) == Gdiplus::Ok;
      flat::GdipDisposeImage(bitmap);
    }
    Gdiplus::GdiplusShutdown(token);
  }
  DeleteObject(picture);
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "shot") return shot(wide(argv[2]), wide(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "list") return printList(wide(argv[2]), std::atoi(argv[3]));
  EnumWindows(printTopLevel, 0);
  return 0;
}
