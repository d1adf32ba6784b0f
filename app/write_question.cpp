#include "app/write_question.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "app/copyable_box.h"
#include "app/utf8_text.h"

namespace netvell {

namespace {

// Answered on the GUI thread, waited for on the run's.
struct WriteAnswer {
  std::mutex mutex;
  std::condition_variable_any answered;
  std::optional<commission::WriteConsent> consent;
};

}  // namespace

WriteQuestion::WriteQuestion(CommissionJob& job, QWidget& parent, std::function<void()> yes)
    : job_(job), parent_(parent), yes_(std::move(yes)) {}

commission::WriteConsent WriteQuestion::ask(const std::string& question, const std::string& rewrite,
                                            std::stop_token stop) {
  auto answer = std::make_shared<WriteAnswer>();
  // Made into Qt's text on the GUI thread: Qt's shared strings do not cross threads here.
  job_.post([this, question, rewrite, answer] {
    auto* box = new CopyableBox(QMessageBox::Question, QCoreApplication::applicationName(), fromUtf8Text(question),
                                QMessageBox::Yes | QMessageBox::No, &parent_);
    box->setObjectName(QStringLiteral("writeConfirmation"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (!rewrite.empty()) {
      // Alt+A ticks it, as the box's buttons are reached by their letters.
      auto* choice = new QCheckBox(QLatin1Char('&') + fromUtf8Text(rewrite), box);
      choice->setObjectName(QStringLiteral("rewriteInPlace"));
      box->setCheckBox(choice);
    }
    QObject::connect(box, &QMessageBox::finished, &parent_, [this, box, answer] {
      const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
      const bool alsoInPlace = box->checkBox() != nullptr && box->checkBox()->isChecked();
      if (yes && yes_) yes_();
      std::lock_guard lock(answer->mutex);
      answer->consent = !yes         ? commission::WriteConsent::Declined
                        : alsoInPlace ? commission::WriteConsent::ReadyAndInPlace
                                      : commission::WriteConsent::Ready;
      answer->answered.notify_all();
    });
    box_ = box;
    box->open();
  });
  std::unique_lock lock(answer->mutex);
  answer->answered.wait(lock, stop, [&] { return answer->consent.has_value(); });
  return answer->consent.value_or(commission::WriteConsent::Declined);
}

void WriteQuestion::close() {
  if (box_) box_->reject();
}

}  // namespace netvell
