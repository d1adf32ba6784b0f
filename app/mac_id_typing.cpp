/*
 * Routes each printable keystroke in the six MAC-ID octet fields through frontend::typeIntoMacRow
 * as one edit of the whole row. The filter gathers all six texts, the focused field and its
 * selection or caret, and lets the row logic decide. It then writes back only the texts that
 * changed, moves focus and the caret or selection to where the row logic left them, and notes any
 * refusal at that field. Command chords, keys that type no text and read-only fields pass straight
 * through to the field.
 */
#include "app/mac_id_typing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "app/field_note.h"

namespace netvell {

namespace {

// Text that a key types: printable, not a command.
bool typesText(const QKeyEvent& key) {
  // Ctrl, Alt or Meta chords are shortcuts, not typing; Shift alone still counts, so capital
  // letters are typed text.
  if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
    return false;
  }
  const QString text = key.text();
  // A key with no text, such as an arrow, or with a non-printable one, such as Backspace's or
  // Tab's, is left to the field's own handling.
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

// The filter sits on each field, so it sees key presses before the QLineEdit and its validator do.
MacIdTyping::MacIdTyping(const Fields& fields, QObject* parent) : QObject(parent), fields_(fields) {
  for (QLineEdit* field : fields_) {
    field->installEventFilter(this);
  }
}

int MacIdTyping::indexOf(const QObject* object) const {
  const auto found = std::find(fields_.begin(), fields_.end(), object);
  return found == fields_.end() ? -1 : static_cast<int>(found - fields_.begin());
}

bool MacIdTyping::eventFilter(QObject* watched, QEvent* event) {
  const int index = indexOf(watched);
  if (index < 0 || event->type() != QEvent::KeyPress) {
    return false;
  }
  const auto& key = *static_cast<QKeyEvent*>(event);
  QLineEdit* edit = fields_[static_cast<std::size_t>(index)];
  if (edit->isReadOnly() || !typesText(key)) {
    return false;
  }
  frontend::MacRow row;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    row.fields[i] = fields_[i]->text().toStdString();
  }
  row.field = index;
  // With no selection the caret becomes an empty range; for example, a caret at 1 gives start 1
  // and end 1.
  row.selectionStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  row.selectionEnd = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  const frontend::MacTyping typing = frontend::typeIntoMacRow(row, key.text().toStdString());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const QString text = QString::fromStdString(typing.row.fields[i]);
    if (fields_[i]->text() != text) {
      fields_[i]->setText(text);
    }
  }
  QLineEdit* target = fields_[static_cast<std::size_t>(typing.row.field)];
  if (target != edit) {
    target->setFocus(Qt::OtherFocusReason);
  }
  const int start = typing.row.selectionStart;
  if (start == typing.row.selectionEnd) {
    target->setCursorPosition(start);
  } else {
    target->setSelection(start, typing.row.selectionEnd - start);
  }
  if (typing.refusal != frontend::MacRefusal::None) {
    showFieldNote(target, QString::fromStdString(frontend::macRefusalText(typing.refusal)));
  }
  // The key is consumed, so the field never inserts it itself and the row result is the only edit.
  return true;
}

}  // namespace netvell
