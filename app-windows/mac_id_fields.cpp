/*
 * Subclasses the six MAC-ID octet edits so that typing and pasting go through
 * frontend::typeIntoMacRow. Each keystroke packs the texts of all six fields, the focused field
 * and its selection into a MacRow. The returned row is then written back to the edits, including
 * which field ends up focused and what it selects. A refusal is shown as a balloon tip, or a beep
 * where no tip appears. `putMacId` fills all six fields at once from a whole MAC-ID text.
 */
#include "app-windows/mac_id_fields.h"

#include <commctrl.h>

#include <string>

#include "app-windows/windows_clipboard.h"
#include "app-windows/window_text.h"
#include "frontend/mac_id_form.h"
#include "frontend/resource_ids.h"
#include "link/mac_text.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

constexpr UINT_PTR kSubclassId = 1;

// The octet edits have consecutive control IDs, starting at `ids::kMacOctet1`.
HWND field(HWND dialog, int index) { return ::GetDlgItem(dialog, ids::kMacOctet1 + index); }

frontend::MacRow rowOf(HWND dialog, HWND edit) {
  frontend::MacRow row;
  for (int i = 0; i < frontend::kMacFields; ++i) {
    row.fields[static_cast<std::size_t>(i)] = windowText(field(dialog, i));
    // Records which of the six edits the event came in.
    if (field(dialog, i) == edit) row.field = i;
  }
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  row.selectionStart = static_cast<int>(start);
  row.selectionEnd = static_cast<int>(end);
  return row;
}

void showRow(HWND dialog, const frontend::MacRow& row) {
  for (int i = 0; i < frontend::kMacFields; ++i) {
    const std::string& text = row.fields[static_cast<std::size_t>(i)];
    // Only fields whose text changed are rewritten.
    if (windowText(field(dialog, i)) != text) setWindowText(field(dialog, i), text);
  }
  const HWND target = field(dialog, row.field);
  // The typing may have moved on to another field, which then takes the focus and the selection
  // the typing decided.
  if (::GetFocus() != target) ::SetFocus(target);
  ::SendMessageW(target, EM_SETSEL, static_cast<WPARAM>(row.selectionStart), static_cast<LPARAM>(row.selectionEnd));
}

void sayRefused(HWND edit, frontend::MacRefusal refusal) {
  const std::wstring text = wideFromUtf8(frontend::macRefusalText(refusal));
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), L"", text.c_str(), TTI_NONE};
  // When EM_SHOWBALLOONTIP reports failure, a beep is the only sign of the refusal.
  if (::SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)) == FALSE) {
    ::MessageBeep(MB_OK);
  }
}

void typeInto(HWND dialog, HWND edit, const std::string& typed) {
  const frontend::MacTyping typing = frontend::typeIntoMacRow(rowOf(dialog, edit), typed);
  showRow(dialog, typing.row);
  if (typing.refusal != frontend::MacRefusal::None) {
    // The tip appears at the field the typing ended in, which need not be the field the key was
    // pressed in.
    sayRefused(field(dialog, typing.row.field), typing.refusal);
  }
}

LRESULT CALLBACK macFieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  const HWND dialog = ::GetParent(edit);
  switch (message) {
    case WM_CHAR:
      // Control characters (Backspace, Ctrl+C, Ctrl+V…) keep the edit's own handling.
      if (wParam >= 0x20 && wParam != 0x7F) {
        const bool ascii = wParam < 0x80;
        // Any character from 0x80 up reaches the typing rules as "?". Returning 0 keeps the edit
        // from inserting the character itself.
        typeInto(dialog, edit, ascii ? std::string(1, static_cast<char>(wParam)) : std::string("?"));
        return 0;
      }
      break;
    case WM_PASTE: {
      // An unreadable clipboard counts as empty text.
      const std::string text = clipboardText(edit).value_or("");
      // A whole MAC-ID fills all six fields; any other text is typed into this field character by
      // character, as if keyed in.
      if (!putMacId(dialog, text.c_str())) typeInto(dialog, edit, text);
      return 0;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(edit, macFieldProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void typeMacIdFieldsAsDecided(HWND dialog) {
  for (int i = 0; i < frontend::kMacFields; ++i) {
    ::SetWindowSubclass(field(dialog, i), macFieldProc, kSubclassId, 0);
  }
}

bool putMacId(HWND dialog, const char* text) {
  const std::optional<MacOctetTexts> octets = parseMacId(text);
  if (!octets) return false;
  for (int i = 0; i < frontend::kMacFields; ++i) {
    std::string octet = (*octets)[static_cast<std::size_t>(i)];
    // Each character is replaced by what `macFieldDigit` maps it to, and is left as it is when
    // there is no mapping.
    for (char& c : octet) c = frontend::macFieldDigit(c).value_or(c);
    setWindowText(field(dialog, i), octet);
  }
  return true;
}

}  // namespace netvell
