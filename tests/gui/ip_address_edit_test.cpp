/*
 * Tests IpAddressEdit, the four-field address control, through its value, its dotted text and real
 * key presses. Each key is sent to QApplication::focusWidget(), because the edit moves focus
 * between its fields while typing. So the fixture shows the edit in an active window and focuses
 * it before every test. Single tests cover byte order, blank fields, refused digits, full fields
 * and crossing the dots. The parameterised suite replays key sequences written in the notation
 * typeSequence reads. The last two tests check splitDotted directly and that the whole edit is one
 * Tab stop.
 */
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <map>

#include "app/ip_address_edit.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

class IpAddressEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edit_.resize(200, 24);
    edit_.show();
    edit_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit_));
    edit_.setFocus();
  }
  // What the fields show, blank ones as "_".
  QString fields() const {
    QStringList texts;
    for (int i = 0; i < IpAddressEdit::kFields; ++i) {
      texts << (edit_.field(i)->text().isEmpty() ? QStringLiteral("_") : edit_.field(i)->text());
    }
    // Joining with '|' gives one string per state, such as "192|_|72|_", so one comparison checks
    // all four fields.
    return texts.join(QLatin1Char('|'));
  }
  int focusedField() const {
    for (int i = 0; i < IpAddressEdit::kFields; ++i) {
      if (edit_.field(i)->hasFocus()) {
        return i;
      }
    }
    // -1 when focus is outside all four fields.
    return -1;
  }
  // Each key goes where the focus is at that moment.
  void type(const QString& keys) {
    for (const QChar key : keys) {
      // toLatin1 gives the character QTest maps to a key; the strings typed with this hold ASCII
      // only.
      QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
  }
  void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

  IpAddressEdit edit_;
};

TEST_F(IpAddressEditTest, ValueHasTheFirstFieldMostSignificant) {
  struct Row {
    std::uint32_t value;
    const char* fields;
    const char* text;
  };
  for (const Row& row : {Row{0xC0A848DFu, "192|168|72|223", "192.168.72.223"},
                         Row{0xFFFFFFFFu, "255|255|255|255", "255.255.255.255"},
                         Row{0u, "0|0|0|0", "0.0.0.0"},
                         Row{0x0A000102u, "10|0|1|2", "10.0.1.2"}}) {
    SCOPED_TRACE(row.text);
    // Field 0 holds the top byte: 0xC0A848DF splits into C0=192, A8=168, 48=72, DF=223.
    edit_.setValue(row.value);
    EXPECT_EQ(fields(), QString::fromLatin1(row.fields));
    EXPECT_EQ(edit_.value(), row.value);
    EXPECT_EQ(edit_.text(), QString::fromLatin1(row.text));
  }
}

TEST_F(IpAddressEditTest, BlankFieldsReadAsZero) {
  edit_.setValue(0xC0A848DFu);
  edit_.field(1)->clear();
  edit_.field(3)->clear();
  EXPECT_EQ(edit_.value(), 0xC0004800u);
  EXPECT_EQ(edit_.text(), QStringLiteral("192.0.72.0"));
}

TEST_F(IpAddressEditTest, TypingMovesOnAfterADotOrThreeDigits) {
  type(QStringLiteral("10.0.12.7"));
  EXPECT_EQ(fields(), QStringLiteral("10|0|12|7"));
  EXPECT_EQ(edit_.value(), 0x0A000C07u);

  edit_.field(0)->setFocus();
  edit_.field(0)->selectAll();
  // With field 0 selected, "192" replaces it and the third digit moves focus on; "168" then fills
  // field 1 and moves on to field 2.
  type(QStringLiteral("192168"));  // three digits fill a field
  EXPECT_EQ(fields(), QStringLiteral("192|168|12|7"));
  EXPECT_EQ(focusedField(), 2);
}

TEST_F(IpAddressEditTest, TypingTakesDigitsOnlyAndNothingAbove255) {
  // Letters and the minus sign are dropped, so only the 1 lands, in field 0.
  type(QStringLiteral("a1-b"));
  EXPECT_EQ(fields(), QStringLiteral("1|_|_|_"));
  edit_.field(1)->setFocus();
  type(QStringLiteral("999"));
  EXPECT_EQ(fields(), QStringLiteral("1|99|_|_")) << "999 refused, not turned into 255";
  EXPECT_EQ(focusedField(), 1);
  // The refusal is explained in a tooltip that names the value the key would have made.
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Each field of an address holds 0 to 255, not 999."));
  type(QStringLiteral(".."));  // a dot moves on; one in a blank field stays there
  EXPECT_EQ(focusedField(), 2);
}

// A field clicked at its end and typed into: "61" after "60" is no 606, nor 255.
TEST_F(IpAddressEditTest, TypingIntoAFullFieldIsRefusedAtItOrMovesOn) {
  struct Row {
    const char* name;
    std::uint32_t preset;
    int field;
    const char* keys;
    const char* fields;
    int focusAfter;
    const char* note;  // nullptr: none
  };
  // Row one: field 3 holds 60 with the cursor at its end, so '6' would make 606 and '1' would make
  // 601; both are refused and the tooltip names the last one. Row two: field 1 already holds three
  // digits, so '5' moves on and replaces field 2's 72. Row three: the last field has nowhere to
  // move on to, so '5' is refused with another note.
  const Row rows[] = {
      {"60 then 61", 0x0A4D013Cu, 3, "61", "10|77|1|60", 3, "Each field of an address holds 0 to 255, not 601."},
      {"a full field's end moves on", 0xC0A848DFu, 1, "5", "192|168|5|223", 2, nullptr},
      {"the last full field refuses", 0xC0A848DFu, 3, "5", "192|168|72|223", 3,
       "Each field of an address holds up to three digits."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Hiding the tooltip first keeps an earlier row's note from passing this row's check.
    QToolTip::hideText();
    edit_.setValue(row.preset);
    QLineEdit* field = edit_.field(row.field);
    field->setFocus(Qt::MouseFocusReason);
    // Cursor at the end and nothing selected, as a click after the last digit leaves it.
    field->end(false);
    type(QString::fromLatin1(row.keys));
    EXPECT_EQ(fields(), QString::fromLatin1(row.fields));
    EXPECT_EQ(focusedField(), row.focusAfter);
    if (row.note != nullptr) {
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), QString::fromLatin1(row.note));
    }
  }
}

TEST_F(IpAddressEditTest, BackspaceAndArrowsCrossTheDots) {
  type(QStringLiteral("1.2.3"));
  ASSERT_EQ(focusedField(), 2);
  press(Qt::Key_Backspace);  // deletes the 3
  EXPECT_EQ(focusedField(), 2);
  press(Qt::Key_Backspace);  // at the field's start: back to the end of the field before
  EXPECT_EQ(focusedField(), 1);
  press(Qt::Key_Backspace);
  EXPECT_EQ(fields(), QStringLiteral("1|_|_|_"));
  // Field 1 is now empty with the cursor at its start, so Left crosses to field 0 and puts the
  // cursor after its one digit; Right at that end crosses back.
  press(Qt::Key_Left);
  EXPECT_EQ(focusedField(), 0);
  EXPECT_EQ(edit_.field(0)->cursorPosition(), 1);
  press(Qt::Key_Right);
  EXPECT_EQ(focusedField(), 1);
}

// A key sequence as a technician types it: characters as typed, and in angle brackets
// <BS>, <Del>, <Home>, <End>, <S-Home> (Shift+Home), <Left>, <Right>, <KP,> (the keypad's decimal
// key on a layout where it gives a comma) and <Paste:text> (Ctrl+V with text on the clipboard).
void typeSequence(const QString& keys) {
  // Maps each bracketed name to a key and its modifiers; named.at throws on a name not in the
  // table, so a mistyped name fails the test instead of sending some other key.
  static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named = {
      {QStringLiteral("BS"), {Qt::Key_Backspace, Qt::NoModifier}},
      {QStringLiteral("Del"), {Qt::Key_Delete, Qt::NoModifier}},
      {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
      {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
      {QStringLiteral("S-Home"), {Qt::Key_Home, Qt::ShiftModifier}},
      {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
      {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
      {QStringLiteral("KP,"), {Qt::Key_Comma, Qt::KeypadModifier}}};
  for (qsizetype at = 0; at < keys.size();) {
    if (keys[at] != QLatin1Char('<')) {
      QTest::keyClick(QApplication::focusWidget(), keys[at].toLatin1());
      ++at;
      continue;
    }
    const qsizetype close = keys.indexOf(QLatin1Char('>'), at);
    // The name runs from just after '<' to just before the next '>'; reading then continues past
    // that '>'.
    const QString name = keys.mid(at + 1, close - at - 1);
    at = close + 1;
    if (name.startsWith(QStringLiteral("Paste:"))) {
      // mid(6) drops "Paste:" and keeps any blanks and newline, so the edit's own trimming is
      // tested too.
      QGuiApplication::clipboard()->setText(name.mid(6));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    } else {
      const auto& [key, modifiers] = named.at(name);
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
  }
}

struct Typing {
  const char* name;
  std::uint32_t preset;
  int startField;  // entered as by Tab (field 0) or by a click that selects the field
  const char* keys;
  const char* fields;
  int focusAfter;
};

class IpAddressTyping : public IpAddressEditTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(IpAddressTyping, GivesWhatWasTyped) {
  const Typing& row = GetParam();
  edit_.setValue(row.preset);
  QLineEdit* start = edit_.field(row.startField);
  start->setFocus(Qt::TabFocusReason);
  // Selecting the whole field makes the first typed key replace its content, as on entering a
  // field by Tab or by a selecting click.
  start->selectAll();
  typeSequence(QString::fromLatin1(row.keys));
  EXPECT_EQ(fields(), QString::fromLatin1(row.fields));
  EXPECT_EQ(focusedField(), row.focusAfter);
}

constexpr std::uint32_t kClassicIp = 0xC0A848DFu;  // 192.168.72.223
// 255.255.255.0.
constexpr std::uint32_t kMask24 = 0xFFFFFF00u;

// Each row gives a preset, the field entered, the keys, the expected fields and the field left
// focused; instances are named after their row. Example, Above255InFirstField: '3' and '0' give
// 30, the next '0' would give 300 and is refused, and the dot then moves on with 30 kept.
INSTANTIATE_TEST_SUITE_P(
    Sequences, IpAddressTyping,
    ::testing::Values(
        // A dotted address typed from the first field, whatever the fields held.
        Typing{"AddressOverPresets", kClassicIp, 0, "10.201.1.178", "10|201|1|178", 3},
        Typing{"MaskOverMask", kMask24, 0, "255.255.255.0", "255|255|255|0", 3},
        Typing{"ThreeDigitsEverywhere", 0x0A000001u, 0, "192.168.100.254", "192|168|100|254", 3},
        Typing{"AddressOverZeros", 0u, 0, "10.0.0.1", "10|0|0|1", 3},
        // Separators: the keypad's decimal key and a blank move on as a dot does.
        Typing{"KeypadComma", kClassicIp, 0, "10<KP,>1<KP,>2<KP,>3", "10|1|2|3", 3},
        Typing{"Blanks", kClassicIp, 0, "10 1 2 3", "10|1|2|3", 3},
        Typing{"SeparatorWithoutTypingStays", kClassicIp, 0, ".7", "7|168|72|223", 0},
        Typing{"SecondSeparatorStays", kClassicIp, 0, "1..2", "1|2|72|223", 1},
        Typing{"SeparatorAfterDigitsMovesOnce", kMask24, 0, "255..3", "255|3|255|0", 1},
        Typing{"SeparatorInLastFieldStays", kClassicIp, 3, "9.", "192|168|72|9", 3},
        // A digit that would make a field read above 255 is refused; the field keeps its value.
        Typing{"Above255InFirstField", kClassicIp, 0, "300.1.2.3", "30|1|2|3", 3},
        Typing{"Above255InMiddle", kClassicIp, 0, "10.999.3.4", "10|99|3|4", 3},
        Typing{"Above255ByInsertingStays", kClassicIp, 1, "<BS>25<Left><Left>9", "192|25|72|223", 1},
        // Editing: Backspace across fields, Home and End over the whole address.
        Typing{"BackspaceIntoFieldBefore", kClassicIp, 0, "1.2<BS><BS>3", "13|_|72|223", 0},
        Typing{"BackspaceThenSeparator", kClassicIp, 0, "1.2<BS><BS><BS>4.5", "4|5|72|223", 1},
        Typing{"EndEditsTheLastField", kClassicIp, 1, "<End><BS>4", "192|168|72|224", 3},
        Typing{"HomeEditsTheFirstField", kClassicIp, 2, "<Home><Del><Del><Del>7.8", "7|8|72|223", 1},
        Typing{"ShiftHomeSelectsInTheField", kClassicIp, 1, "12<S-Home>3", "192|3|72|223", 1},
        // Pasting a whole dotted address into any field fills all four.
        Typing{"PasteIntoFirstField", kClassicIp, 0, "<Paste:10.0.0.9>", "10|0|0|9", 3},
        Typing{"PasteIntoThirdField", kClassicIp, 2, "<Paste: 172.16.0.1\n>", "172|16|0|1", 3},
        Typing{"PasteAbove255Refused", kClassicIp, 1, "<Paste:300.1.1.1>", "192|168|72|223", 1},
        Typing{"PasteDigitsAbove255Refused", kClassicIp, 1, "<Paste:999>", "192|168|72|223", 1},
        Typing{"PasteDigitsIntoOneField", kClassicIp, 1, "<Paste:77>", "192|77|72|223", 1},
        Typing{"PastePartOfAnAddressRefused", kClassicIp, 1, "<Paste:1.2.3>", "192|168|72|223", 1}),
    [](const ::testing::TestParamInfo<Typing>& row) { return std::string(row.param.name); });

TEST(IpAddressEditSplit, TakesFourDottedFieldsOfOneToThreeDigitsOnly) {
  struct Case {
    const char16_t* text;
    const char* fields;  // "a|b|c|d", or nullptr when refused
  };
  // Surrounding whitespace is trimmed and leading zeros are taken, as in 010 to 10. Each field
  // must then be one to three ASCII digits worth at most 255, with exactly four fields and no
  // sign, inner blank or empty field.
  const Case cases[] = {
      {u"10.0.1.2", "10|0|1|2"},
      {u" \t10.0.1.2\n", "10|0|1|2"},
      {u"010.000.001.255", "10|0|1|255"},
      {u"010.000.001.300", nullptr},
      {u"1.2.3", nullptr},
      {u"1.2.3.4.", nullptr},
      {u"1.2..4", nullptr},
      {u".1.2.3", nullptr},
      {u"1.2.3.1000", nullptr},
      {u"1.2.3.+4", nullptr},
      {u"1.2.3. 4", nullptr},
      {u"1,2,3,4", nullptr},
      {u"1.2.3.\u0664", nullptr},  // a digit, but not one of 0 to 9
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    // The cases are UTF-16 literals, so the Arabic-Indic digit reaches splitDotted unchanged.
    const QString text = QString::fromUtf16(c.text);
    const auto fields = IpAddressEdit::splitDotted(text);
    if (c.fields == nullptr) {
      EXPECT_FALSE(fields.has_value()) << text.toStdString();
    } else {
      ASSERT_TRUE(fields.has_value()) << text.toStdString();
      EXPECT_EQ(QStringList(fields->begin(), fields->end()).join(u'|'), QString::fromLatin1(c.fields))
          << text.toStdString();
    }
  }
}

TEST(IpAddressEditFocus, IsOneTabStopLeftByTabAndShiftTabFromAnyField) {
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* address = new IpAddressEdit(&window);
  auto* after = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // From each of the four fields, Tab goes to the widget after the edit and Backtab (Shift+Tab) to
  // the one before, so the fields are not separate Tab stops.
  for (int field = 0; field < IpAddressEdit::kFields; ++field) {
    SCOPED_TRACE(field);
    address->field(field)->setFocus();
    QTest::keyClick(address->field(field), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    address->field(field)->setFocus();
    QTest::keyClick(address->field(field), Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
  }
  // Tabbing into the edit lands on field 0.
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(address->field(0)->hasFocus());
}

}  // namespace
}  // namespace netvell::testing
