/*
 * Shows a window-modal yes/no question with an optional check box and returns at once. The user's
 * choice reaches the callback when the box finishes, and the box deletes itself on close.
 */
#include "app/write_question.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>

#include "app/copyable_box.h"
#include "app/utf8_text.h"

namespace netvell {

void WriteQuestion::ask(const std::string& question, const std::string& rewrite,
                        std::function<void(commission::WriteConsent)> answered) {
  auto* box = new CopyableBox(QMessageBox::Question, QCoreApplication::applicationName(), fromUtf8Text(question),
                              QMessageBox::Yes | QMessageBox::No, &parent_);
  box->setObjectName(QStringLiteral("writeConfirmation"));
  // No is the default, so pressing Enter alone never consents to writing.
  box->setDefaultButton(QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  if (!rewrite.empty()) {
    // Alt+A ticks it, as the box's buttons are reached by their letters.
    auto* choice = new QCheckBox(QLatin1Char('&') + fromUtf8Text(rewrite), box);
    choice->setObjectName(QStringLiteral("rewriteInPlace"));
    box->setCheckBox(choice);
  }
  // parent_ is the connection's context, so the handler is dropped if the parent is destroyed
  // first. Any ending other than Yes, including Escape or close(), maps to Declined, and the tick
  // counts only together with Yes.
  QObject::connect(box, &QMessageBox::finished, &parent_, [box, answered = std::move(answered)] {
    const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
    const bool alsoInPlace = box->checkBox() != nullptr && box->checkBox()->isChecked();
    answered(!yes         ? commission::WriteConsent::Declined
             : alsoInPlace ? commission::WriteConsent::ReadyAndInPlace
                           : commission::WriteConsent::Ready);
  });
  box_ = box;
  box->open();
}

void WriteQuestion::close() {
  if (box_) box_->reject();
}

}  // namespace netvell
