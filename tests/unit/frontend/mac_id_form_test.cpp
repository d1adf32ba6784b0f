/*
 * Tests the six-field MAC-ID entry. typeIntoMacRow plays typed text into a MacRow, which holds the
 * field texts, the current field and a selection. It moves on to the next field after two digits
 * or at a separator, and it stops at the first character it refuses, giving the reason.
 * macRefusalText gives each refusal a sentence, and macIdFormProblem finds the first field without
 * exactly two hex digits.
 */
#include "frontend/mac_id_form.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

// Each case starts from these preset values; joined prints the fields with "|" so a whole row
// compares as one string.
const MacFieldTexts kPresets = {"00", "20", "4A", "00", "00", "00"};

std::string joined(const MacFieldTexts& fields) {
  std::string text;
  for (const std::string& field : fields) text += (text.empty() ? "" : "|") + field;
  return text;
}

struct Typed {
  const char* name;
  MacRow start;
  const char* typed;
  const char* fields;
  int field;
  int cursor;
  MacRefusal refusal;
};

TEST(MacIdForm, TypingFlowsFromFullFieldsIntoTheNextAndRefusesWhatIsNoDigit) {
  const MacRow first{kPresets, 0, 0, 2};  // the first field with its preset selected
  // MacRow takes the fields, the field index, then the selection start and end; this one sits in
  // the fifth field with the cursor after its two digits.
  const MacRow fifthAtEnd{kPresets, 4, 2, 2};
  // In "a1b", the "a" replaces the selected preset and is uppercased, and the "1" completes field
  // 0. The "b" then moves to field 1 and replaces its selection, leaving the cursor at 1. A
  // refused character drops the rest, so with "O" the last field keeps only "1".
  const Typed rows[] = {
      {"twelve digits fill all six", first, "00204a001005", "00|20|4A|00|10|05", 5, 2, MacRefusal::None},
      {"a third digit continues", first, "a1b", "A1|B|4A|00|00|00", 1, 1, MacRefusal::None},
      {"letter O stops the typing", first, "00204A00101O", "00|20|4A|00|10|1", 5, 1, MacRefusal::NotHex},
      {"separators move on after two digits", first, "00-20:4a-00-10-05", "00|20|4A|00|10|05", 5, 2,
       MacRefusal::None},
      {"a separator after one digit is refused", first, "0-", "0|20|4A|00|00|00", 0, 1, MacRefusal::ShortSeparator},
      {"the last field takes no third digit", fifthAtEnd, "123", "00|20|4A|00|00|12", 5, 2, MacRefusal::FieldFull},
      {"a full field's middle takes nothing", MacRow{kPresets, 2, 1, 1}, "7", "00|20|4A|00|00|00", 2, 1,
       MacRefusal::FieldFull},
      {"a digit into a one-digit field goes at the cursor", MacRow{{"00", "2", "4A", "00", "00", "00"}, 1, 0, 0}, "5",
       "00|52|4A|00|00|00", 1, 1, MacRefusal::None},
      {"a selected digit is replaced", MacRow{kPresets, 2, 1, 2}, "b", "00|20|4B|00|00|00", 2, 2, MacRefusal::None},
      {"a blank is no digit; the selection stays", first, " ", "00|20|4A|00|00|00", 0, 2, MacRefusal::NotHex},
  };
  for (const Typed& row : rows) {
    SCOPED_TRACE(row.name);
    const MacTyping typing = typeIntoMacRow(row.start, row.typed);
    EXPECT_EQ(joined(typing.row.fields), row.fields);
    EXPECT_EQ(typing.row.field, row.field);
    EXPECT_EQ(typing.row.selectionEnd, row.cursor);
    EXPECT_EQ(typing.refusal, row.refusal);
  }
}

TEST(MacIdForm, ASeparatorLeavesTheNextFieldSelectedSoTypingReplacesIt) {
  const MacTyping typing = typeIntoMacRow(MacRow{kPresets, 0, 2, 2}, "-");
  EXPECT_EQ(typing.row.field, 1);
  EXPECT_EQ(typing.row.selectionStart, 0);
  EXPECT_EQ(typing.row.selectionEnd, 2);
}

TEST(MacIdForm, EveryRefusalHasASentence) {
  EXPECT_EQ(macRefusalText(MacRefusal::None), "");
  for (const MacRefusal refusal : {MacRefusal::NotHex, MacRefusal::FieldFull, MacRefusal::ShortSeparator}) {
    EXPECT_FALSE(macRefusalText(refusal).empty());
  }
}

TEST(MacIdForm, TheFormGoesOnlyWithTwoHexDigitsInEveryField) {
  // Lowercase hex passes as it stands; only the count and kind of digits matter.
  EXPECT_EQ(macIdFormProblem({"00", "20", "4A", "0a", "10", "05"}), std::nullopt);
  struct Row {
    MacFieldTexts fields;
    int field;
    const char* text;
  };
  // The field is given as a zero-based index and the octet as a one-based number, and the text is
  // quoted or called empty. The first bad field wins, as octet 2 does over octet 6.
  const Row rows[] = {
      {{"00", "20", "4A", "00", "10", "1"}, 5,
       "Octet 6 of the Device MAC-ID needs two hexadecimal digits (0 to 9, A to F), as in 0A; it holds \"1\"."},
      {{"00", "", "4A", "00", "10", "1"}, 1,
       "Octet 2 of the Device MAC-ID needs two hexadecimal digits (0 to 9, A to F), as in 0A; it is empty."},
      {{"00", "20", "4A", "00", "1O", "05"}, 4,
       "Octet 5 of the Device MAC-ID needs two hexadecimal digits (0 to 9, A to F), as in 0A; it holds \"1O\"."},
      {{"00", "20", "4A", "123", "10", "05"}, 3,
       "Octet 4 of the Device MAC-ID needs two hexadecimal digits (0 to 9, A to F), as in 0A; it holds \"123\"."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<MacFieldProblem> problem = macIdFormProblem(row.fields);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->field, row.field);
    EXPECT_EQ(problem->text, row.text);
  }
}

}  // namespace
}  // namespace netvell::frontend
