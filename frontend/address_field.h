#pragma once

#include <string>
#include <string_view>

namespace netvell::frontend {

// One field of an IPv4 address control (0 to 255, up to three digits): what a digit typed
// into it does. Nothing typed ever changes a value into another the user did not type.

enum class AddressDigit {
  Insert,    // goes into the field where the cursor is
  MoveOn,    // the field is full and the cursor at its end: the digit starts the next field
  TooLarge,  // the field would read above 255: refused, the field keeps its value
  Full,      // three digits and no field after this one, or the cursor inside them: refused
};

// `digit` (0 to 9) typed into a field with this text and selection (start == end: the cursor
// there), with or without a field after it.
AddressDigit addressFieldDigit(std::string_view text, int selectionStart, int selectionEnd, char digit,
                               bool fieldFollows);

// What the field would read after the digit replaced the selection.
std::string addressFieldAfter(std::string_view text, int selectionStart, int selectionEnd, char digit);

// The sentence that says why a digit was refused ("606" is what the field would have read);
// empty for the digits that are taken.
std::string addressDigitRefusalText(AddressDigit outcome, std::string_view wouldRead);

}  // namespace netvell::frontend
