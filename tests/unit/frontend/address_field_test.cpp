/*
 * Tests what a digit typed into one address field does, given the field's text, its selection and
 * whether another field follows. The digit can be inserted, move on to the next field, or be
 * refused as too large or as one digit too many. The table traces the edges of the 0 to 255 range
 * and of the three-digit limit. The refusal texts come last.
 */
#include "frontend/address_field.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

TEST(AddressField, ADigitNeverTurnsAFieldIntoAValueNotTyped) {
  struct Row {
    const char* name;
    const char* text;
    int selectionStart;
    int selectionEnd;
    char digit;
    bool fieldFollows;
    AddressDigit outcome;
  };
  // Each row is one keystroke. "25" with '5' at the end reads 255 and is inserted, while '6' would
  // make 256 and is refused. A full "168" moves on only with the caret at its end and a field
  // after it; with the caret in its middle, or in the last field, the digit is refused as Full.
  const Row rows[] = {
      {"61 after 60 is refused", "60", 2, 2, '6', true, AddressDigit::TooLarge},
      {"255 is the largest", "25", 2, 2, '5', true, AddressDigit::Insert},
      {"256 is refused", "25", 2, 2, '6', true, AddressDigit::TooLarge},
      {"inserted before, too large", "25", 0, 0, '9', true, AddressDigit::TooLarge},
      {"a selection is replaced", "168", 0, 3, '9', true, AddressDigit::Insert},
      {"a part selected, too large", "168", 1, 2, '9', true, AddressDigit::Insert},
      {"a full field's end moves on", "168", 3, 3, '5', true, AddressDigit::MoveOn},
      {"the last full field refuses", "223", 3, 3, '5', false, AddressDigit::Full},
      {"a full field's middle refuses", "168", 1, 1, '5', true, AddressDigit::Full},
      {"an empty field takes any digit", "", 0, 0, '9', false, AddressDigit::Insert},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(addressFieldDigit(row.text, row.selectionStart, row.selectionEnd, row.digit, row.fieldFollows),
              row.outcome);
  }
  // The text the field would hold: replacing the selected "6" of "168" with '9' keeps the digits
  // around it, giving 198.
  EXPECT_EQ(addressFieldAfter("168", 1, 2, '9'), "198");
}

TEST(AddressField, RefusalsSayWhy) {
  // Only the two refusals give text. TooLarge quotes the value that would have resulted; Insert
  // and MoveOn give none.
  EXPECT_EQ(addressDigitRefusalText(AddressDigit::TooLarge, "606"), "Each field of an address holds 0 to 255, not 606.");
  EXPECT_EQ(addressDigitRefusalText(AddressDigit::Full, "1234"), "Each field of an address holds up to three digits.");
  EXPECT_EQ(addressDigitRefusalText(AddressDigit::Insert, "1"), "");
  EXPECT_EQ(addressDigitRefusalText(AddressDigit::MoveOn, "1"), "");
}

}  // namespace
}  // namespace netvell::frontend
