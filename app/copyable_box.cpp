/*
 * Makes the copy shortcut put the box's caption, text and button labels on the clipboard, each
 * part between dashed rules; any other key goes to the ordinary message box.
 */
#include "app/copyable_box.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace netvell {

void CopyableBox::keyPressEvent(QKeyEvent* event) {
  if (!event->matches(QKeySequence::Copy)) {
    QMessageBox::keyPressEvent(event);
    return;
  }
  const QString rule = QStringLiteral("---------------------------\n");
  QString buttonTexts;
  for (QAbstractButton* button : buttons()) {
    // Mnemonic ampersands are dropped, so a button "&Yes" is copied as "Yes".
    buttonTexts += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
  }
  QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') +
                                        rule + buttonTexts + QLatin1Char('\n') + rule);
}

}  // namespace netvell
