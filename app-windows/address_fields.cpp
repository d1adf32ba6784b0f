/*
 * Takes over typing in the four edit fields inside a system IP address control, so that digits,
 * dots and refusals follow the frontend's address-field rules. typeAddressAsDecided collects the
 * control's child fields into one heap-allocated AddressTyping and subclasses each field with
 * fieldProc, passing that shared state as the subclass data. fieldProc finds which field a message
 * is for. typeDigit asks frontend::addressFieldDigit what a digit should do, then writes the text
 * and moves the cursor itself. Whichever subclassed field is destroyed last frees the shared
 * state.
 */
#include "app-windows/address_fields.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "frontend/address_field.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

// The same id must be given to SetWindowSubclass and RemoveWindowSubclass for the removal to find
// this subclass.
constexpr UINT_PTR kSubclassId = 2;
constexpr int kFields = 4;

// What one control remembers between keys. Made with the control's subclass, freed with it.
struct AddressTyping {
  std::array<HWND, kFields> fields{};
  std::array<bool, kFields> typed{};  // the field was typed into since it was entered
  bool movedOnByDigits = false;       // the last key filled a field and moved on
  // Counts only the SetWindowSubclass calls that succeeded, so the count matches the WM_NCDESTROY
  // messages that will decrement it.
  int subclassed = 0;                 // fields still subclassed: the last one frees the state
};

// Returns -1 for a window that is not one of the stored fields. fieldProc is installed only on
// stored fields.
int indexOf(const AddressTyping& state, HWND field) {
  for (int i = 0; i < kFields; ++i) {
    if (state.fields[static_cast<std::size_t>(i)] == field) return i;
  }
  return -1;
}

std::string textOf(HWND field) {
  // The buffer holds seven characters and a terminator, which is room for a three-digit field;
  // GetWindowTextW cuts anything longer.
  wchar_t text[8] = {};
  ::GetWindowTextW(field, text, 8);
  return utf8FromWide(text);
}

void moveTo(AddressTyping& state, int index) {
  const HWND field = state.fields[static_cast<std::size_t>(index)];
  ::SetFocus(field);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
  state.typed[static_cast<std::size_t>(index)] = false;
}

// When the field cannot show the balloon tip, a plain beep is given instead.
void sayRefused(HWND field, const std::string& text) {
  const std::wstring words = wideFromUtf8(text);
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), L"", words.c_str(), TTI_NONE};
  if (::SendMessageW(field, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)) == FALSE) {
    ::MessageBeep(MB_OK);
  }
}

// Worked example: the field holds "25" with the cursor at the end, and '5' is typed. If the
// outcome is Insert, the field becomes "255" with the cursor at 3. Because a fourth field follows,
// focus then moves on and movedOnByDigits is set.
void typeDigit(AddressTyping& state, int index, char digit) {
  const HWND field = state.fields[static_cast<std::size_t>(index)];
  const std::string text = textOf(field);
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool fieldFollows = index + 1 < kFields;
  const frontend::AddressDigit outcome =
      frontend::addressFieldDigit(text, static_cast<int>(start), static_cast<int>(end), digit, fieldFollows);
  switch (outcome) {
    case frontend::AddressDigit::Insert: {
      const std::string after = frontend::addressFieldAfter(text, static_cast<int>(start), static_cast<int>(end), digit);
      ::SetWindowTextW(field, wideFromUtf8(after).c_str());
      // start is where the replaced selection began, so start + 1 puts the cursor just after the
      // digit that was inserted.
      const auto cursor = static_cast<WPARAM>(start + 1);
      ::SendMessageW(field, EM_SETSEL, cursor, static_cast<LPARAM>(cursor));
      state.typed[static_cast<std::size_t>(index)] = true;
      // A third digit at the end fills the field: typing goes on in the next one.
      if (after.size() == 3 && cursor == 3 && fieldFollows) {
        moveTo(state, index + 1);
        // Marks the move so that a dot typed right after it is taken as this move, not as a second
        // one.
        state.movedOnByDigits = true;
      }
      return;
    }
    case frontend::AddressDigit::MoveOn:
      moveTo(state, index + 1);
      // moveTo has just selected the next field's whole text, and the same digit is then offered
      // to that field.
      typeDigit(state, index + 1, digit);
      return;
    case frontend::AddressDigit::TooLarge:
    case frontend::AddressDigit::Full:
      // The refusal is worded from the text the digit would have produced; the field itself is
      // left unchanged.
      sayRefused(field, frontend::addressDigitRefusalText(
                            outcome, frontend::addressFieldAfter(text, static_cast<int>(start), static_cast<int>(end), digit)));
      return;
  }
}

LRESULT CALLBACK fieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  // data is the AddressTyping pointer that typeAddressAsDecided passed to SetWindowSubclass.
  auto& state = *reinterpret_cast<AddressTyping*>(data);
  const int index = indexOf(state, field);
  switch (message) {
    case WM_SETFOCUS:
      // Entering a field, by click or by Tab, starts it as not typed into.
      state.typed[static_cast<std::size_t>(index)] = false;
      break;
    case WM_CHAR: {
      if (wParam < 0x20 || wParam == 0x7F) break;  // Backspace and the control keys: the control's own
      // The flag is read and cleared before the character is handled, so it affects only the very
      // next character.
      const bool movedOnByDigits = state.movedOnByDigits;
      state.movedOnByDigits = false;
      if (wParam >= '0' && wParam <= '9') {
        typeDigit(state, index, static_cast<char>(wParam));
      } else if (wParam == '.' && !movedOnByDigits && state.typed[static_cast<std::size_t>(index)] &&
                 index + 1 < kFields) {
        moveTo(state, index + 1);
      }
      // Skipping DefSubclassProc here swallows letters, refused digits and dots, so none of them
      // reach the edit control.
      return 0;  // nothing else becomes part of a field
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(field, fieldProc, kSubclassId);
      if (--state.subclassed == 0) delete &state;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void typeAddressAsDecided(HWND addressControl) {
  // Owned jointly by the subclassed fields from here on; fieldProc deletes it on the last
  // WM_NCDESTROY.
  auto* state = new AddressTyping();
  HWND field = ::GetWindow(addressControl, GW_CHILD);
  // Walks the control's child windows in their order. A control with fewer than four children
  // leaves null entries, which are skipped below.
  for (int i = 0; i < kFields && field != nullptr; ++i, field = ::GetWindow(field, GW_HWNDNEXT)) {
    state->fields[static_cast<std::size_t>(i)] = field;
  }
  for (const HWND each : state->fields) {
    if (each != nullptr && ::SetWindowSubclass(each, fieldProc, kSubclassId, reinterpret_cast<DWORD_PTR>(state))) {
      ++state->subclassed;
    }
  }
  // When no subclass took hold, no WM_NCDESTROY will ever free the state, so it is freed here.
  if (state->subclassed == 0) delete state;
}

}  // namespace netvell
