#include <QLineEdit>
#include <QTest>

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
    return texts.join(QLatin1Char('|'));
  }
  int focusedField() const {
    for (int i = 0; i < IpAddressEdit::kFields; ++i) {
      if (edit_.field(i)->hasFocus()) {
        return i;
      }
    }
    return -1;
  }
  // Each key goes where the focus is at that moment.
  void type(const QString& keys) {
    for (const QChar key : keys) {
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
  type(QStringLiteral("192168"));  // three digits fill a field
  EXPECT_EQ(fields(), QStringLiteral("192|168|12|7"));
  EXPECT_EQ(focusedField(), 2);
}

TEST_F(IpAddressEditTest, TypingTakesDigitsOnlyAndNothingAbove255) {
  type(QStringLiteral("a1-b"));
  EXPECT_EQ(fields(), QStringLiteral("1|_|_|_"));
  edit_.field(1)->setFocus();
  type(QStringLiteral("999"));
  EXPECT_EQ(fields(), QStringLiteral("1|255|_|_"));
  EXPECT_EQ(focusedField(), 2);
  type(QStringLiteral("."));  // a dot in a blank field stays there
  EXPECT_EQ(focusedField(), 2);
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
  press(Qt::Key_Left);
  EXPECT_EQ(focusedField(), 0);
  EXPECT_EQ(edit_.field(0)->cursorPosition(), 1);
  press(Qt::Key_Right);
  EXPECT_EQ(focusedField(), 1);
}

TEST(IpAddressEditFocus, IsOneTabStopLeftByTabAndShiftTabFromAnyField) {
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* address = new IpAddressEdit(&window);
  auto* after = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (int field = 0; field < IpAddressEdit::kFields; ++field) {
    SCOPED_TRACE(field);
    address->field(field)->setFocus();
    QTest::keyClick(address->field(field), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    address->field(field)->setFocus();
    QTest::keyClick(address->field(field), Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
  }
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(address->field(0)->hasFocus());
}

}  // namespace
}  // namespace netvell::testing
