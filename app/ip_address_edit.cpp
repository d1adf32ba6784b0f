/*
 * Builds the IPv4 address control from four QLineEdits laid over one frame, which filters the
 * events of all of them. Key presses reach onKey, which sends digits through
 * frontend::addressFieldDigit, handles separators and moving keys, and moves the focus with
 * moveTo; user edits reach onEdited, which moves on after a third digit. typed_ and
 * movedOnByDigits_ link these paths: onEdited sets them, onKey reads and clears movedOnByDigits_,
 * and a field's FocusIn clears both. A pasted whole dotted address is caught in any field and
 * spread over all four by pasteAddress.
 */
#include "app/ip_address_edit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "app/field_note.h"
#include "app/paste_catcher.h"
#include "frontend/address_field.h"

namespace netvell {

namespace {

// The largest value a field may read and the most digits it may hold.
constexpr int kMaxFieldValue = 255;
constexpr int kMaxDigits = 3;

// True for empty text too, so callers needing a digit check the length apart: splitDotted refuses
// an empty part, while the validator lets a field be cleared.
bool isDigits(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Up to three digits, 0 to 9 only, reading 255 at most. Checked by hand: a regular expression here would bring the
// expression engine into every start of the program for four tiny fields.
class FieldDigitsValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  // Never Intermediate: text is accepted whole or refused, so "" is Acceptable and "256" or "1234"
  // Invalid.
  State validate(QString& input, int& /*position*/) const override {
    return input.size() <= kMaxDigits && isDigits(input) && input.toInt() <= kMaxFieldValue ? Acceptable : Invalid;
  }
};

bool isSeparator(const QKeyEvent& key) {
  // With Ctrl, Alt or Meta held, the key is a shortcut, not a separator.
  if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
    return false;
  }
  // The keypad's decimal key gives "," on many layouts.
  return key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma || key.key() == Qt::Key_Space;
}

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  // One validator serves all four fields; it keeps no state.
  auto* digits = new FieldDigitsValidator(this);
  for (int i = 0; i < kFields; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(digits);
    edit->setMaxLength(kMaxDigits);
    edit->setTextMargins(0, 0, 0, 0);
    // The whole control is one tab stop, its first field; the others take the focus by
    // click or by typing.
    edit->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    // With the frame filtering each field, eventFilter sees keys and focus before the field does.
    edit->installEventFilter(this);
    // pasteAddress returns false for text that is not a whole dotted address.
    new PasteCatcher(edit, [this](const QString& text) { return pasteAddress(text); });
    // textEdited comes from user edits only, not from setText, so setValue and pasteAddress never
    // trigger moving on.
    connect(edit, &QLineEdit::textEdited, this, [this, i] { onEdited(i); });
    fields_[static_cast<std::size_t>(i)] = edit;
    if (i + 1 < kFields) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->setAlignment(Qt::AlignCenter);
      dots_[static_cast<std::size_t>(i)] = dot;
    }
  }
  // Focus given to the control goes to its first field.
  setFocusProxy(fields_[0]);
}

// Each field is shifted in as the next lower byte: "10", "0", "1", "2" give 0x0A000102. A blank
// field reads 0 through toUInt, and the mask keeps one byte.
std::uint32_t IpAddressEdit::value() const {
  std::uint32_t result = 0;
  for (const QLineEdit* edit : fields_) {
    result = (result << 8) | (edit->text().toUInt() & 0xFFu);
  }
  return result;
}

void IpAddressEdit::setValue(std::uint32_t value) {
  for (int i = 0; i < kFields; ++i) {
    // Field i takes byte 3 - i: 0xC0A80001 gives 192, 168, 0, 1, shown without leading zeros.
    const std::uint32_t octet = (value >> (8 * (kFields - 1 - i))) & 0xFFu;
    fields_[static_cast<std::size_t>(i)]->setText(QString::number(octet));
  }
}

QString IpAddressEdit::text() const {
  QStringList parts;
  // Going through value() turns blank fields into 0.
  const std::uint32_t address = value();
  for (int i = 0; i < kFields; ++i) {
    parts << QString::number((address >> (8 * (kFields - 1 - i))) & 0xFFu);
  }
  return parts.join(QLatin1Char('.'));
}

void IpAddressEdit::setAccessibleNames(const QString& name) {
  setAccessibleName(name);
  for (int i = 0; i < kFields; ++i) {
    fields_[static_cast<std::size_t>(i)]->setAccessibleName(
        QStringLiteral("%1, field %2 of %3").arg(name).arg(i + 1).arg(kFields));
  }
}

std::optional<IpAddressEdit::Fields> IpAddressEdit::splitDotted(const QString& text) {
  const QList<QStringView> parts = QStringView(text).trimmed().split(u'.');
  if (parts.size() != kFields) {
    return std::nullopt;
  }
  Fields fields;
  for (int i = 0; i < kFields; ++i) {
    const QStringView part = parts[i];
    if (part.isEmpty() || part.size() > kMaxDigits || !isDigits(part) || part.toInt() > kMaxFieldValue) {
      return std::nullopt;
    }
    // The round trip through toInt drops leading zeros: "010" is stored as "10".
    fields[static_cast<std::size_t>(i)] = QString::number(part.toInt());
  }
  return fields;
}

int IpAddressEdit::indexOf(const QObject* object) const {
  for (int i = 0; i < kFields; ++i) {
    if (fields_[static_cast<std::size_t>(i)] == object) {
      return i;
    }
  }
  // -1 for a watched object that is not one of the fields, so eventFilter hands its events to the
  // base.
  return -1;
}

// Indices outside the fields are ignored, so callers may ask for the field past the last or before
// the first. Entering clears typed_, so a separator moves on from the new field only after the
// user types in it.
void IpAddressEdit::moveTo(int index, Cursor cursor) {
  if (index < 0 || index >= kFields) {
    return;
  }
  QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  edit->setFocus(Qt::OtherFocusReason);
  typed_[static_cast<std::size_t>(index)] = false;
  switch (cursor) {
    case Cursor::SelectAll:
      edit->selectAll();
      break;
    case Cursor::Start:
      edit->setCursorPosition(0);
      break;
    case Cursor::End:
      edit->end(false);
      break;
  }
}

void IpAddressEdit::onEdited(int index) {
  QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  const QString typed = edit->text();
  const int cursor = edit->cursorPosition();
  // A field cleared by an edit counts as not typed in.
  typed_[static_cast<std::size_t>(index)] = !typed.isEmpty();
  // A third digit at the end fills the field: typing goes on in the next one.
  if (typed.size() == kMaxDigits && cursor == kMaxDigits && index + 1 < kFields) {
    moveTo(index + 1, Cursor::SelectAll);
    // Set after moveTo because its setFocus raises a FocusIn with OtherFocusReason, which
    // eventFilter answers by clearing this flag.
    movedOnByDigits_ = true;
  }
}

bool IpAddressEdit::pasteAddress(const QString& text) {
  const std::optional<Fields> address = splitDotted(text);
  if (!address) {
    return false;
  }
  for (int i = 0; i < kFields; ++i) {
    fields_[static_cast<std::size_t>(i)]->setText((*address)[static_cast<std::size_t>(i)]);
  }
  // After a paste the cursor stands at the end of the last field.
  moveTo(kFields - 1, Cursor::End);
  return true;
}

bool IpAddressEdit::onKey(int index, const QKeyEvent& key) {
  // Read and cleared on every key, so only the very next key after a move by digits can be
  // absorbed.
  const bool movedOnByDigits = std::exchange(movedOnByDigits_, false);
  const QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  const bool atStart = edit->cursorPosition() == 0 && !edit->hasSelectedText();
  const bool atEnd = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
  // The keypad modifier is ignored, so keypad digits and arrows count as plain.
  const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && key.text().size() == 1 && isDigits(key.text())) {
    return onDigit(index, key);
  }
  if (isSeparator(key)) {
    // A separator right after a move by digits is absorbed; otherwise it moves on only from a
    // field typed in, and in the last field moveTo ignores the index past the end.
    if (!movedOnByDigits && typed_[static_cast<std::size_t>(index)]) {
      moveTo(index + 1, Cursor::SelectAll);
    }
    return true;  // never part of a field's text
  }
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
      // Backspace at a field's start moves to the end of the field before without deleting
      // anything there.
      if (atStart && plain && index > 0) {
        moveTo(index - 1, Cursor::End);
        return true;
      }
      return false;
    case Qt::Key_Right:
      if (atEnd && plain && index + 1 < kFields) {
        moveTo(index + 1, Cursor::Start);
        return true;
      }
      return false;
    case Qt::Key_Home:
      if (plain) {
        moveTo(0, Cursor::Start);
        return true;
      }
      return false;
    case Qt::Key_End:
      if (plain) {
        moveTo(kFields - 1, Cursor::End);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool IpAddressEdit::onDigit(int index, const QKeyEvent& key) {
  QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  const std::string text = edit->text().toStdString();
  const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  const char digit = key.text().at(0).toLatin1();
  const frontend::AddressDigit outcome = frontend::addressFieldDigit(text, start, end, digit, index + 1 < kFields);
  switch (outcome) {
    case frontend::AddressDigit::Insert:
      return false;  // the field takes it
    case frontend::AddressDigit::MoveOn: {
      moveTo(index + 1, Cursor::SelectAll);
      // A copy of the key goes to the next field, through this same filter; its text is selected,
      // so the digit replaces it.
      QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text());
      QCoreApplication::sendEvent(fields_[static_cast<std::size_t>(index + 1)], &again);
      return true;
    }
    case frontend::AddressDigit::TooLarge:
    case frontend::AddressDigit::Full:
      break;
  }
  // A refused digit gets a note naming what the field would have read.
  const std::string wouldRead = frontend::addressFieldAfter(text, start, end, digit);
  showFieldNote(edit, QString::fromStdString(frontend::addressDigitRefusalText(outcome, wouldRead)));
  // True, so the refused digit never reaches the field.
  return true;
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
  const int index = indexOf(watched);
  if (index >= 0 && event->type() == QEvent::KeyPress) {
    return onKey(index, *static_cast<QKeyEvent*>(event));
  }
  if (index >= 0 && event->type() == QEvent::FocusIn) {
    // Entering a field by Tab or by click starts it afresh; coming back to the window or from
    // a menu does not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      typed_[static_cast<std::size_t>(index)] = false;
      movedOnByDigits_ = false;
    }
  }
  // Unhandled keys and all other events go on to the base class.
  return QFrame::eventFilter(watched, event);
}

bool IpAddressEdit::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab leave the control from whichever field has the focus: the search for
  // the next tab stop starts at the field at that end.
  fields_[next ? kFields - 1 : 0]->setFocus(Qt::OtherFocusReason);
  return QFrame::focusNextPrevChild(next);
}

void IpAddressEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Four equal fields with the dots in narrow gaps between them, as the classic control.
  const QRect inside = contentsRect();
  const int dotWidth = fontMetrics().horizontalAdvance(QLatin1Char('.')) + 2;
  // Integer division leaves any remainder unused at the right: with 130 pixels inside and 6-pixel
  // dots, each field is (130 - 18) / 4 = 28.
  const int fieldWidth = (inside.width() - (kFields - 1) * dotWidth) / kFields;
  int x = inside.left();
  for (int i = 0; i < kFields; ++i) {
    fields_[static_cast<std::size_t>(i)]->setGeometry(x, inside.top(), fieldWidth, inside.height());
    x += fieldWidth;
    if (i + 1 < kFields) {
      dots_[static_cast<std::size_t>(i)]->setGeometry(x, inside.top(), dotWidth, inside.height());
      x += dotWidth;
    }
  }
}

}  // namespace netvell
