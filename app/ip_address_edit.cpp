#include "app/ip_address_edit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace netvell {

namespace {

constexpr int kMaxFieldValue = 255;

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
  for (int i = 0; i < kFields; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(digits);
    edit->setMaxLength(3);
    edit->setTextMargins(0, 0, 0, 0);
    // The whole control is one tab stop, its first field; the others take the focus by
    // click or by typing.
    edit->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, i] { onEdited(i); });
    fields_[static_cast<std::size_t>(i)] = edit;
    if (i + 1 < kFields) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->setAlignment(Qt::AlignCenter);
      dots_[static_cast<std::size_t>(i)] = dot;
    }
  }
  setFocusProxy(fields_[0]);
}

std::uint32_t IpAddressEdit::value() const {
  std::uint32_t result = 0;
  for (const QLineEdit* edit : fields_) {
    result = (result << 8) | (edit->text().toUInt() & 0xFFu);
  }
  return result;
}

void IpAddressEdit::setValue(std::uint32_t value) {
  for (int i = 0; i < kFields; ++i) {
    const std::uint32_t octet = (value >> (8 * (kFields - 1 - i))) & 0xFFu;
    fields_[static_cast<std::size_t>(i)]->setText(QString::number(octet));
  }
}

QString IpAddressEdit::text() const {
  QStringList parts;
  const std::uint32_t address = value();
  for (int i = 0; i < kFields; ++i) {
    parts << QString::number((address >> (8 * (kFields - 1 - i))) & 0xFFu);
  }
  return parts.join(QLatin1Char('.'));
}

int IpAddressEdit::indexOf(const QObject* object) const {
  for (int i = 0; i < kFields; ++i) {
    if (fields_[static_cast<std::size_t>(i)] == object) {
      return i;
    }
  }
  return -1;
}

void IpAddressEdit::moveTo(int index, bool selectAll, bool atEnd) {
  if (index < 0 || index >= kFields) {
    return;
  }
  QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  edit->setFocus(Qt::OtherFocusReason);
  if (selectAll) {
    edit->selectAll();
  } else {
    edit->setCursorPosition(atEnd ? static_cast<int>(edit->text().size()) : 0);
  }
}

void IpAddressEdit::onEdited(int index) {
  QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  const QString typed = edit->text();
  if (typed.toInt() > kMaxFieldValue) {
    edit->setText(QString::number(kMaxFieldValue));
  }
  // Three digits fill a field: typing goes on in the next one.
  if (typed.size() == 3 && edit->cursorPosition() == 3) {
    moveTo(index + 1, true, false);
  }
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
  const int index = indexOf(watched);
  if (index < 0 || event->type() != QEvent::KeyPress) {
    return QFrame::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  const int cursor = edit->cursorPosition();
  const bool noSelection = !edit->hasSelectedText();
  switch (key->key()) {
    case Qt::Key_Period:
      if (!edit->text().isEmpty() && index + 1 < kFields) {
        moveTo(index + 1, true, false);
      }
      return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
      if (cursor == 0 && noSelection && index > 0) {
        moveTo(index - 1, false, true);
        return true;
      }
      break;
    case Qt::Key_Right:
      if (cursor == edit->text().size() && noSelection && index + 1 < kFields) {
        moveTo(index + 1, false, false);
        return true;
      }
      break;
    default:
      break;
  }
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
