/*
 * Decides what a digit typed into one IPv4 address field does, and words the refusal.
 * addressFieldDigit checks the edited text as addressFieldAfter would build it, so the check and
 * the refusal text agree on what the field would read.
 */
#include "frontend/address_field.h"

#include <algorithm>

namespace netvell::frontend {

namespace {

constexpr std::size_t kDigits = 3;
constexpr int kLargest = 255;

}  // namespace

std::string addressFieldAfter(std::string_view text, int selectionStart, int selectionEnd, char digit) {
  // The two ends of a selection may come in either order; the lower one starts the span that the
  // digit replaces.
  const auto start = static_cast<std::size_t>(std::min(selectionStart, selectionEnd));
  const auto end = static_cast<std::size_t>(std::max(selectionStart, selectionEnd));
  std::string after(text);
  after.replace(start, end - start, 1, digit);
  return after;
}

AddressDigit addressFieldDigit(std::string_view text, int selectionStart, int selectionEnd, char digit,
                               bool fieldFollows) {
  // A bare cursor in a field of three or more digits is never inserted into: at the end with a
  // field after it, the digit moves on; otherwise it is refused. A selection replaces text, so it
  // skips this test.
  if (selectionStart == selectionEnd && text.size() >= kDigits) {
    const bool atEnd = static_cast<std::size_t>(selectionEnd) >= text.size();
    return atEnd && fieldFollows ? AddressDigit::MoveOn : AddressDigit::Full;
  }
  int value = 0;
  // Example: "60" with the cursor at its end and '6' typed reads "606"; 606 is above 255, so the
  // digit is TooLarge.
  for (const char c : addressFieldAfter(text, selectionStart, selectionEnd, digit)) value = value * 10 + (c - '0');
  return value > kLargest ? AddressDigit::TooLarge : AddressDigit::Insert;
}

std::string addressDigitRefusalText(AddressDigit outcome, std::string_view wouldRead) {
  switch (outcome) {
    case AddressDigit::Insert:
    case AddressDigit::MoveOn:
      return {};
    case AddressDigit::TooLarge:
      return "Each field of an address holds 0 to 255, not " + std::string(wouldRead) + ".";
    case AddressDigit::Full:
      return "Each field of an address holds up to three digits.";
  }
  return {};
}

}  // namespace netvell::frontend
