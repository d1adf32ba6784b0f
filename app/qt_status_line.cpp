#include "app/qt_status_line.h"

namespace netvell {

void QtStatusLine::clear() { show(QString()); }

void QtStatusLine::answeredFromSeveral(const DeviceLookup& lookup) {
  const QString text = QStringLiteral("Warning: ") + QString::fromStdString(otherAnswersText(lookup));
  gate_->post([this, text] { show(text); });
}

void QtStatusLine::show(const QString& text) {
  if (line_ != nullptr) {
    line_->setText(text);
    line_->setVisible(!text.isEmpty());
  }
}

}  // namespace netvell
