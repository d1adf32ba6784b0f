#include "app/adv_mode_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialog_units.h"
#include "app/resource_ids.h"

namespace netvell {

CAdvModeDlg::CAdvModeDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QString::number(ids::kAdvModeDialog));
  setFont(DialogUnits::dialogFont());
  setWindowTitle(QStringLiteral("Set advanced mode"));
  const DialogUnits units(font());
  setFixedSize(units.size(202, 67));

  // Template order, which is the tab order.
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  placeControl(ok, units, ids::kOk, 17, 46, 50, 14);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  placeControl(cancel, units, ids::kCancel, 132, 46, 50, 14);
  keywordEdit_ = new QLineEdit(this);
  placeControl(keywordEdit_, units, ids::kKeyword, 63, 20, 112, 14);
  keywordEdit_->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel(QStringLiteral("Keyword"), this);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeControl(label, units, 0, 25, 23, 29, 8);

  setTabOrder(ok, cancel);
  setTabOrder(cancel, keywordEdit_);
  connect(ok, &QPushButton::clicked, this, &CAdvModeDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CAdvModeDlg::reject);
}

int CAdvModeDlg::DoModal() {
  DoDataExchange(false);
  keywordEdit_->setFocus(Qt::OtherFocusReason);  // the one thing to do here is type
  setWindowModality(Qt::WindowModal);
  return exec();
}

void CAdvModeDlg::DoDataExchange(bool saveAndValidate) {
  if (saveAndValidate) {
    m_strKeyword = keywordEdit_->text();
    // The field lets go of the text, so that m_strKeyword alone holds it and can wipe it.
    keywordEdit_->clear();
  } else {
    keywordEdit_->setText(m_strKeyword);
  }
}

void CAdvModeDlg::accept() {
  DoDataExchange(true);
  done(ids::kOk);
}

void CAdvModeDlg::reject() { done(ids::kCancel); }

}  // namespace netvell
