#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace netvell {

// The keyword dialog (template 136) of the Advanced Mode: OK, Cancel and a masked field.
class CAdvModeDlg final : public QDialog {
 public:
  explicit CAdvModeDlg(QWidget* owner);

  // Runs the dialog over its owner: 1 for OK (the field read into m_strKeyword), 2 for
  // Cancel, Esc or the close box.
  int DoModal();

  void accept() override;  // OK
  void reject() override;  // Cancel

  QString m_strKeyword;

 private:
  void DoDataExchange(bool saveAndValidate);

  QLineEdit* keywordEdit_;
};

}  // namespace netvell
