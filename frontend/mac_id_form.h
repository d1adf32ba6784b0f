#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace netvell::frontend {

// The six MAC-ID octet fields of a form: what they take as they are typed into, and whether
// the form may go. Texts are the fields' texts; positions count characters within a field.

inline constexpr int kMacFields = 6;
inline constexpr int kMacFieldDigits = 2;
using MacFieldTexts = std::array<std::string, kMacFields>;

// The character as a field shows it: a hexadecimal digit in upper case; nothing for any other.
std::optional<char> macFieldDigit(char typed);

// The row with the cursor in one field; the selection runs from selectionStart to
// selectionEnd (equal: none, the cursor at selectionEnd).
struct MacRow {
  MacFieldTexts fields;
  int field = 0;
  int selectionStart = 0;
  int selectionEnd = 0;
};

enum class MacRefusal {
  None,
  NotHex,         // not a hexadecimal digit
  FieldFull,      // a digit with no room: a full field with the cursor before its end, or the last
  ShortSeparator  // '-' or ':' in a field that holds fewer than two digits
};

struct MacTyping {
  MacRow row;
  MacRefusal refusal = MacRefusal::None;  // the character that stopped the typing, if any
};

// Types `typed` into the row as a person types, character by character: a digit replaces the
// selection or goes in at the cursor; a digit at the end of a full field continues in the next
// field, whose old text it replaces, so twelve digits in a row fill all six. '-' or ':' after
// two digits moves to the next field with its text selected. Typing stops at the first
// character refused; what came before it stays.
MacTyping typeIntoMacRow(MacRow row, std::string_view typed);

// The sentence that says why a character was refused; empty for None.
std::string macRefusalText(MacRefusal refusal);

// A field the form cannot go with (0-based) and the sentence of its warning box.
struct MacFieldProblem {
  int field = 0;
  std::string text;
};

// Before anything is probed or sent: the first field that does not hold exactly two
// hexadecimal digits, named in its sentence; nothing when the MAC-ID is whole.
std::optional<MacFieldProblem> macIdFormProblem(const MacFieldTexts& fields);

}  // namespace netvell::frontend
