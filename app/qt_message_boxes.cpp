/*
 * Turns MessageBoxes calls into Qt boxes. show decodes the text from the local 8-bit encoding and
 * runs showNow through the gate, with a fallback answer for when the GUI has gone. showNow builds
 * a CopyableBox and maps the button pressed onto the kId values.
 */
#include "app/qt_message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/copyable_box.h"

namespace netvell {

namespace {

QMessageBox::Icon iconOf(BoxType type) {
  switch (type) {
    case BoxType::Warning:
      return QMessageBox::Warning;
    case BoxType::Information:
      return QMessageBox::Information;
    case BoxType::Question:
      return QMessageBox::Question;
    case BoxType::Plain:
      break;
  }
  return QMessageBox::NoIcon;
}

// A question falls back to No, so a gone GUI never answers yes.
int fallbackOf(BoxType type) { return type == BoxType::Question ? kIdNo : kIdOk; }

}  // namespace

QtMessageBoxes::QtMessageBoxes(std::shared_ptr<GuiGate> gate, QString caption)
    : gate_(std::move(gate)), caption_(std::move(caption)) {}

int QtMessageBoxes::show(const std::string& text, BoxType type) {
  const QString message = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  // The message is captured by value, because the call may run on the GUI thread while this caller
  // waits.
  return gate_->call([this, message, type] { return showNow(message, type); }, fallbackOf(type));
}

int QtMessageBoxes::showNow(const QString& text, BoxType type) {
  const QMessageBox::StandardButtons buttons =
      type == BoxType::Question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
  QWidget* owner = gate_->mainWindow();
  // A hidden window is dropped as owner, so the box is shown without a parent.
  if (owner != nullptr && !owner->isVisible()) {
    owner = nullptr;  // before the window is shown, as at start-up
  }
  CopyableBox box(iconOf(type), caption_, text, buttons, owner);
  box.setTextFormat(Qt::PlainText);  // as the classic boxes: names from the system are no markup
  if (owner != nullptr) {
    // With an owner, the box blocks only the main window.
    box.setWindowModality(Qt::WindowModal);
  }
  // Any result other than Yes or No reads as OK.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return kIdYes;
    case QMessageBox::No:
      return kIdNo;
    default:
      return kIdOk;
  }
}

}  // namespace netvell
