/*
 * Builds the keyword dialog from the keyword_dialog template: OK, Cancel, a masked line edit and
 * its label. It moves the keyword between that edit and the public m_strKeyword. DoModal first
 * copies m_strKeyword into the field, focuses it and runs exec(). OK goes through accept, which
 * copies the field back into m_strKeyword, clears the field and ends with ids::kOk. Cancel, Esc
 * and the close box go through reject and end with ids::kCancel.
 */
#include "app/adv_mode_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialog_units.h"
#include "app/resource_ids.h"
#include "frontend/dialog_templates.h"

namespace netvell {

namespace {

namespace keyword_dialog = frontend::keyword_dialog;

const frontend::ControlTemplate& row(int index) {
  return keyword_dialog::kControls[static_cast<std::size_t>(index)];
}

}  // namespace

CAdvModeDlg::CAdvModeDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QString::number(keyword_dialog::kDialog.id));
  setFont(DialogUnits::dialogFont());
  setWindowTitle(QString::fromUtf8(keyword_dialog::kDialog.caption));
  const DialogUnits units(font());
  setFixedSize(units.size(keyword_dialog::kDialog.width, keyword_dialog::kDialog.height));

  // Template order, which is the tab order.
  auto* ok = new QPushButton(templateText(row(keyword_dialog::Ok)), this);
  placeControl(ok, units, row(keyword_dialog::Ok));
  ok->setDefault(true);
  auto* cancel = new QPushButton(templateText(row(keyword_dialog::Cancel)), this);
  placeControl(cancel, units, row(keyword_dialog::Cancel));
  keywordEdit_ = new QLineEdit(this);
  placeControl(keywordEdit_, units, row(keyword_dialog::Keyword));
  keywordEdit_->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel(templateText(row(keyword_dialog::Label)), this);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeControl(label, units, row(keyword_dialog::Label));

  // Tab runs OK, Cancel, keyword; the label is left out of the chain, since a QLabel takes no
  // focus by default.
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
  // done() is used instead of QDialog::accept(), so exec() returns ids::kOk rather than
  // QDialog::Accepted.
  done(ids::kOk);
}

void CAdvModeDlg::reject() { done(ids::kCancel); }

}  // namespace netvell
