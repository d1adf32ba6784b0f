/*
 * Models typing into six two-digit MAC-ID octet fields, and checks the fields before anything is
 * sent. typeIntoMacRow passes each character to typeOne, which edits the current field and
 * selection and may move on to the next field. The first refusal stops the typing, and
 * macRefusalText words it. macIdFormProblem checks only the final texts, whatever way they were
 * typed.
 */
#include "frontend/mac_id_form.h"

#include <algorithm>

#include "link/mac_text.h"

namespace netvell::frontend {

namespace {

bool isSeparator(char c) { return c == '-' || c == ':'; }

void selectAll(MacRow& row, int field) {
  row.field = field;
  row.selectionStart = 0;
  // The whole text is selected so the next digit replaces it.
  row.selectionEnd = static_cast<int>(row.fields[static_cast<std::size_t>(field)].size());
}

// One character into the row; None when it was taken.
MacRefusal typeOne(MacRow& row, char typed) {
  std::string& text = row.fields[static_cast<std::size_t>(row.field)];
  const bool lastField = row.field + 1 == kMacFields;
  if (isSeparator(typed)) {
    // For example, field "5" followed by '-' is refused as ShortSeparator.
    if (text.size() < kMacFieldDigits) return MacRefusal::ShortSeparator;
    // A separator after two digits in the last field has no next field to move to.
    if (lastField) return MacRefusal::FieldFull;
    selectAll(row, row.field + 1);
    return MacRefusal::None;
  }
  const std::optional<char> digit = macFieldDigit(typed);
  if (!digit) return MacRefusal::NotHex;
  // The selection may run backwards, so its ends are ordered first.
  const auto start = static_cast<std::size_t>(std::min(row.selectionStart, row.selectionEnd));
  const auto end = static_cast<std::size_t>(std::max(row.selectionStart, row.selectionEnd));
  std::string edited = text;
  edited.erase(start, end - start);
  // For example, field "12" with "2" selected erases to "1". Typing A then gives "1A" with the
  // cursor at 2.
  if (edited.size() < kMacFieldDigits) {
    edited.insert(start, 1, *digit);
    text = edited;
    row.selectionStart = row.selectionEnd = static_cast<int>(start) + 1;
    return MacRefusal::None;
  }
  // A full field: only its end leads on, into the next field.
  if (start != text.size() || lastField) return MacRefusal::FieldFull;
  row.field += 1;
  // The next field's old text is replaced by this one digit, with the cursor after it.
  row.fields[static_cast<std::size_t>(row.field)] = std::string(1, *digit);
  row.selectionStart = row.selectionEnd = 1;
  return MacRefusal::None;
}

}  // namespace

std::optional<char> macFieldDigit(char typed) {
  if (hexDigitValue(typed) < 0) return std::nullopt;
  // Lower-case a to f become upper case; digits and A to F pass unchanged.
  return typed >= 'a' && typed <= 'f' ? static_cast<char>(typed - 'a' + 'A') : typed;
}

MacTyping typeIntoMacRow(MacRow row, std::string_view typed) {
  MacTyping result{std::move(row), MacRefusal::None};
  for (const char c : typed) {
    result.refusal = typeOne(result.row, c);
    // Typing stops at the first refusal; the row keeps what earlier characters did.
    if (result.refusal != MacRefusal::None) break;
  }
  return result;
}

std::string macRefusalText(MacRefusal refusal) {
  switch (refusal) {
    case MacRefusal::None:
      return {};
    case MacRefusal::NotHex:
      return "A MAC-ID takes the digits 0 to 9 and the letters A to F only.";
    case MacRefusal::FieldFull:
      return "Each octet of the MAC-ID holds two digits.";
    case MacRefusal::ShortSeparator:
      return "Type two digits in each octet of the MAC-ID, as in 05.";
  }
  // Reached only for a value outside the enum.
  return {};
}

std::optional<MacFieldProblem> macIdFormProblem(const MacFieldTexts& fields) {
  for (int field = 0; field < kMacFields; ++field) {
    const std::string& text = fields[static_cast<std::size_t>(field)];
    const bool whole = text.size() == kMacFieldDigits &&
                       std::all_of(text.begin(), text.end(), [](char c) { return hexDigitValue(c) >= 0; });
    if (whole) continue;
    // For example, an empty fourth field gives "Octet 4 … as in 0A; it is empty.", with field 3 in
    // the result.
    const std::string holds = text.empty() ? "it is empty" : "it holds \"" + text + "\"";
    return MacFieldProblem{field, "Octet " + std::to_string(field + 1) +
                                      " of the Device MAC-ID needs two hexadecimal digits (0 to 9, A to F), "
                                      "as in 0A; " + holds + "."};
  }
  return std::nullopt;
}

}  // namespace netvell::frontend
