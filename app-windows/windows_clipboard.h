#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace netvell {

// Text on the system's clipboard, in UTF-8 on our side; lines end in LF here and CR LF there.

// Whether the text was put there, the clipboard opened for `owner`.
bool putClipboardText(HWND owner, const std::string& text);
// Nothing when the clipboard holds no text or cannot be opened.
std::optional<std::string> clipboardText(HWND owner);

}  // namespace netvell
