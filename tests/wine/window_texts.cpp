// netvell-wine-windows.exe: what the program's windows say, read through the system, for the
// wine tests that drive netvell.exe (the tests read no pixels to know what a box says).
//   netvell-wine-windows.exe            every visible top-level window: its title on a line
//                                       (then a tab and "foreground" for the foreground window),
//                                       then one line per child: a tab, class, id, text and
//                                       "visible" or "hidden", tab-separated
//   netvell-wine-windows.exe shot TITLE FILE.bmp
//                                       the window with exactly this title as it is on screen,
//                                       a 24-bit BMP
// Output in UTF-8 with LF line ends.
#include <windows.h>

#include <cstdio>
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
  std::printf("\t%s\t%d\t%s\t%s\n", utf8(className).c_str(), GetDlgCtrlID(child), oneLine(utf8(windowText(child))).c_str(),
              IsWindowVisible(child) ? "visible" : "hidden");
  return TRUE;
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
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageSize = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  FILE* out = _wfopen(file.c_str(), L"wb");
  const bool written = out != nullptr && std::fwrite(&header, sizeof header, 1, out) == 1 &&
                       std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                       std::fwrite(bits, imageSize, 1, out) == 1;
  if (out != nullptr) std::fclose(out);
  SelectObject(memory, previous);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "shot") return shot(wide(argv[2]), wide(argv[3]));
  EnumWindows(printTopLevel, 0);
  return 0;
}
