/*
 * Tests the dialog's six-field MAC-ID row. A whole MAC-ID pasted into any octet, by key or from
 * the context menu, fills all six fields, while other clipboard text pastes as into that one
 * field. Typing runs on from field to field, and a letter that is not hexadecimal is refused with
 * a tooltip. A short octet stops Assign before anything is probed or launched. The MacIdRow
 * fixture writes a configuration and starts the dialog, then offers helpers that read all six
 * octets as one joined string, type keys wherever the focus is, and paste with Ctrl+V.
 * Table-driven tests reuse one dialog across their rows, so each row first resets the fields it
 * depends on.
 */
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

class MacIdRow : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The configuration, with a new IP, netmask and gateway, is written before start(), so it is
    // in place when the dialog starts.
    writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
    start();
  }
  // Index 0 to 5 counts on from ids::kMacOctet1, so the six octet ids must be consecutive resource
  // ids.
  QLineEdit* octet(int index) { return control<QLineEdit>(ids::kMacOctet1 + index); }
  // Joining the six texts with '|' lets one string comparison check every field, and it shows an
  // empty or one-digit field plainly, as in "12|3|45|00|10|05".
  QString octets() {
    QStringList texts;
    for (int i = 0; i < 6; ++i) {
      texts << octet(i)->text();
    }
    return texts.join(QLatin1Char('|'));
  }
  // Each key goes where the focus is at that moment.
  void type(const QString& keys) {
    for (const QChar key : keys) {
      // Each character is sent as a Latin-1 key click, so only plain ASCII keys are typed
      // faithfully.
      QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
  }
  void pasteInto(int index, const QString& text) {
    // Focus with the Tab reason makes QLineEdit select its whole text, so a paste that stays in
    // one field replaces that text instead of inserting into it.
    octet(index)->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(text);
    // Ctrl+V goes through the line edit's own key handling, the same way a user's paste arrives.
    QTest::keyClick(octet(index), Qt::Key_V, Qt::ControlModifier);
  }
};

TEST_F(MacIdRow, AWholeMacIdPastedIntoAnyOctetFillsAllSix) {
  struct Row {
    const char* text;
    int into;
  };
  // The rows cover colons, lower-case dashes, no separators at all, and surrounding spaces and a
  // newline, and each is pasted into a different octet.
  for (const Row& row : {Row{"00:20:4A:12:34:56", 0}, Row{"00-20-4a-12-34-56", 3},
                         Row{"00204A123456", 5}, Row{" 00:20:4A:12:34:56\n", 2}}) {
    SCOPED_TRACE(row.text);
    for (int i = 0; i < 6; ++i) {
      // Presetting every field to 99 makes any field that the paste failed to fill show up in the
      // comparison.
      octet(i)->setText(QStringLiteral("99"));
    }
    pasteInto(row.into, QString::fromLatin1(row.text));
    // The lower-case "4a" of the second row comes out as "4A", so the octets are upper-cased.
    EXPECT_EQ(octets(), QStringLiteral("00|20|4A|12|34|56"));
  }
  // After the loop, the form read back from the dialog holds the last paste, as strings.
  EXPECT_EQ(dialog().readForm().macOctets,
            (std::array<std::string, 6>{"00", "20", "4A", "12", "34", "56"}));
}

TEST_F(MacIdRow, OtherTextPastesAsIntoAnyField) {
  struct Row {
    const char* text;
    const char* octets;
  };
  // Mixed separators, five groups, dotted groups and a non-hex digit are not taken as a whole
  // MAC-ID; apart from "ab", none of them changes octet 2's "20", and the other fields keep what
  // they held.
  for (const Row& row : {Row{"ab", "00|AB|4A|00|00|00"},  // two characters fit one field
                         Row{"00:20:4A:12:34", "00|20|4A|00|00|00"},
                         Row{"00:20-4A:12:34:56", "00|20|4A|00|00|00"},
                         Row{"0020.4A12.3456", "00|20|4A|00|00|00"},
                         Row{"00:20:4A:12:34:5G", "00|20|4A|00|00|00"}}) {
    SCOPED_TRACE(row.text);
    // Octet 2 is reset to "20" before each row, so a paste that is refused shows up as "20" in the
    // expected row.
    octet(1)->setText(QStringLiteral("20"));
    pasteInto(1, QString::fromLatin1(row.text));
    EXPECT_EQ(octets(), QString::fromLatin1(row.octets));
  }
}

TEST_F(MacIdRow, PasteFromTheContextMenuFillsAllSixToo) {
  QGuiApplication::clipboard()->setText(QStringLiteral("02-1B-4A-7C-9D-E3"));
  // The event is a mouse context-menu request at (2,2) inside octet 5, with the matching global
  // position, and it is delivered synchronously.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), octet(4)->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(octet(4), &menuEvent);
  QMenu* menu = nullptr;
  // The standard menu opens as a popup, so the test polls until it is the active popup widget.
  ASSERT_TRUE(waitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr;
  }));
  QAction* paste = nullptr;
  for (QAction* action : menu->actions()) {
    // The standard action's text can carry its shortcut after the label, so only the start of the
    // text is compared.
    if (action->text().startsWith(QStringLiteral("&Paste"))) paste = action;
  }
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  // Triggering the action from code leaves the menu open, so the test closes it before checking.
  menu->close();
  EXPECT_EQ(octets(), QStringLiteral("02|1B|4A|7C|9D|E3"));
}

TEST_F(MacIdRow, TwelveDigitsTypedInARowFillAllSixAndTabMovesOneField) {
  // The focus starts in the first octet with its preset selected.
  ASSERT_TRUE(waitUntil([&] { return octet(0)->hasFocus(); }));
  type(QStringLiteral("00204a001005"));
  // The twelve characters land two per field, with "4a" upper-cased, and the focus ends in the
  // last field.
  EXPECT_EQ(octets(), QStringLiteral("00|20|4A|00|10|05"));
  EXPECT_TRUE(octet(5)->hasFocus());

  // Two digits and Tab, or one digit and Tab: the next field, exactly one on.
  octet(0)->setFocus(Qt::TabFocusReason);
  type(QStringLiteral("12"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  type(QStringLiteral("3"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  type(QStringLiteral("45"));
  // Octet 2 keeps the single "3" as typed, without padding, and after "45" fills octet 3 the focus
  // is still in that field, so a full field on its own does not move the focus.
  EXPECT_EQ(octets(), QStringLiteral("12|3|45|00|10|05"));
  EXPECT_TRUE(octet(2)->hasFocus());
}

TEST_F(MacIdRow, AMistypedLetterIsRefusedAtItsFieldAndAShortOctetStopsAssignBeforeTheProbe) {
  // With an adapter listed and a model entered, the short octet is what the test expects to stop
  // Assign.
  listAdapter();
  control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar Z-2210-15"));
  ASSERT_TRUE(waitUntil([&] { return octet(0)->hasFocus(); }));
  type(QStringLiteral("00204A00101O"));  // the letter O where a zero was meant
  // The letter O is dropped, so octet 6 keeps only the "1" typed before it.
  EXPECT_EQ(octets(), QStringLiteral("00|20|4A|00|10|1"));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("A MAC-ID takes the digits 0 to 9 and the letters A to F only."));

  // Moving the focus away first shows that Assign itself returns the focus to the faulty octet.
  octet(0)->setFocus(Qt::OtherFocusReason);
  QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);
  EXPECT_EQ(boxes_.shown(), (std::vector<FakeMessageBoxes::Shown>{
                                {"Octet 6 of the Device MAC-ID needs two hexadecimal digits (0 to 9, A to F), as "
                                 "in 0A; it holds \"1\".",
                                 BoxType::Warning}}));
  // No probe ran and no job was launched, so the octet check comes before both.
  EXPECT_TRUE(probe_.probed().empty());
  EXPECT_TRUE(launcher_.jobs.empty());
  EXPECT_TRUE(octet(5)->hasFocus());
}

}  // namespace
}  // namespace netvell::testing
