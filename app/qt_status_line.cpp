/*
 * Holds a warning and a verification text on the GUI thread and redraws the bound label from both
 * whenever either changes; warnings from other threads arrive only through the gate's post.
 */
#include "app/qt_status_line.h"

#include "app/utf8_text.h"
#include "frontend/find_texts.h"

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
  const QString text = fromUtf8Text(frontend::severalAnswersWarning(lookup));
  gate_->post([this, text] {
    warning_ = text;
    show();
  });
}

void QtStatusLine::show() {
  if (line_ != nullptr) {
    const QString text = fromUtf8Text(frontend::statusLineText(utf8Text(warning_), utf8Text(verification_)));
    line_->setText(text);
    // The label hides itself whenever the joined text comes out empty, for instance after clear()
    // with no warning left.
    line_->setVisible(!text.isEmpty());
  }
}

}  // namespace netvell
