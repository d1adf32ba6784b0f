/*
 * Moves text between UTF-8 strings and the clipboard's CF_UNICODETEXT. The writer turns each LF
 * into CR LF and copies the text with its null into a movable global block, and the reader copies
 * back up to the first null. Both open the clipboard through a guard that closes it on every
 * return.
 */
#include "app-windows/windows_clipboard.h"

#include <algorithm>

#include "link/net/windows_text.h"

namespace netvell {

namespace {

// Open for one use; closed when it goes.
class OpenClipboard {
 public:
  // open_ records whether opening succeeded, so the destructor closes only a clipboard it opened.
  explicit OpenClipboard(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
  ~OpenClipboard() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  explicit operator bool() const { return open_; }

 private:
  const bool open_;
};

}  // namespace

bool putClipboardText(HWND owner, const std::string& text) {
  std::wstring lines;
  for (const wchar_t c : wideFromUtf8(text)) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  const OpenClipboard clipboard(owner);
  if (!clipboard) return false;
  ::EmptyClipboard();
  // Room for the null too: a, LF, b becomes a, CR, LF, b, which is four characters plus the null,
  // ten bytes.
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (lines.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return false;
  auto* into = static_cast<wchar_t*>(::GlobalLock(memory));
  std::copy(lines.c_str(), lines.c_str() + lines.size() + 1, into);
  ::GlobalUnlock(memory);
  if (::SetClipboardData(CF_UNICODETEXT, memory) != nullptr) return true;  // the system owns it now
  ::GlobalFree(memory);
  return false;
}

std::optional<std::string> clipboardText(HWND owner) {
  const OpenClipboard clipboard(owner);
  if (!clipboard) return std::nullopt;
  const HANDLE memory = ::GetClipboardData(CF_UNICODETEXT);
  if (memory == nullptr) return std::nullopt;
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(memory));
  if (text == nullptr) return std::nullopt;
  // The block may be larger than its text, and a text without its end is read no further.
  const std::size_t room = ::GlobalSize(memory) / sizeof(wchar_t);
  const std::wstring copied(text, std::find(text, text + room, L'\0'));
  ::GlobalUnlock(memory);
  return utf8FromWide(copied);
}

}  // namespace netvell
