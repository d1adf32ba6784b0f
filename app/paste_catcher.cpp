/*
 * Intercepts a line edit's paste keys, middle-button releases and context menu so that the
 * clipboard text reaches the taker first. An event is consumed only when the taker returns true;
 * otherwise it goes on and the line edit pastes as usual. The context menu is always replaced by
 * showMenu's copy, whose Paste is rewired. A read-only edit is left alone.
 */
#include "app/paste_catcher.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace netvell {

namespace {

// The line edit's Paste item: named so by newer Qt, known by its (translated) text before.
QAction* pasteAction(const QMenu& menu) {
  // Compares only the text before a tab, which leaves out the shortcut part, with the translated
  // "&Paste"; null when no item matches.
  const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QStringLiteral("edit-paste") ||
        action->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

PasteCatcher::PasteCatcher(QLineEdit* edit, Taker take)
    : QObject(edit), edit_(edit), take_(std::move(take)) {
  edit_->installEventFilter(this);
}

bool PasteCatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || edit_->isReadOnly()) {
    return false;
  }
  const QClipboard* clipboard = QGuiApplication::clipboard();
  switch (event->type()) {
    case QEvent::KeyPress:
      return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && take_(clipboard->text());
    case QEvent::MouseButtonRelease:
      // Applies only where the clipboard has a selection buffer.
      return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
             clipboard->supportsSelection() && take_(clipboard->text(QClipboard::Selection));
    case QEvent::ContextMenu:
      // Returning true stops the line edit from also opening its own menu.
      showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default:
      return false;
  }
}

void PasteCatcher::showMenu(const QPoint& globalPosition) {
  // The line edit's own menu, with its Paste taking the same way as the paste keys.
  QMenu* menu = edit_->createStandardContextMenu();
  // The menu deletes itself when closed, because popup returns at once and nothing else owns the
  // menu.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (QAction* paste = pasteAction(*menu); paste != nullptr) {
    // Removes the item's own paste connection, so one trigger does not paste twice.
    paste->disconnect();
    connect(paste, &QAction::triggered, edit_, [this] {
      // When the taker declines the text, the line edit's ordinary paste runs instead.
      if (!take_(QGuiApplication::clipboard()->text())) {
        edit_->paste();
      }
    });
  }
  menu->popup(globalPosition);
}

}  // namespace netvell
