#include "app/qt_status_line.h"

namespace netvell {

void QtStatusLine::clear() {
  warning_.clear();
  verification_.clear();
  show();
}

void QtStatusLine::sayVerification(const QString& text) {
  verification_ = text;
  show();
}

void QtStatusLine::answeredFromSeveral(const DeviceLookup& lookup) {
  const QString text = QStringLiteral("Warning: ") + QString::fromStdString(otherAnswersText(lookup));
  gate_->post([this, text] {
    warning_ = text;
    show();
  });
}

void QtStatusLine::show() {
  if (line_ != nullptr) {
    QStringList lines;
    for (const QString& text : {warning_, verification_}) {
      if (!text.isEmpty()) lines << text;
    }
    line_->setText(lines.join(QLatin1Char('\n')));
    line_->setVisible(!lines.isEmpty());
  }
}

}  // namespace netvell
