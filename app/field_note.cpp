/*
 * Beeps and shows the note as a tooltip anchored at the field's bottom-left corner, mapped to
 * screen coordinates.
 */
#include "app/field_note.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace netvell {

void showFieldNote(QWidget* field, const QString& text) {
  QApplication::beep();
  QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

}  // namespace netvell
