#pragma once

#include <QDialog>
#include <QIcon>

namespace netvell {

// The About box (template 100): icon, version, maker's notice and OK.
class CAboutDlg final : public QDialog {
 public:
  CAboutDlg(const QIcon& icon, QWidget* owner);

  // Runs the box over its owner until OK, Esc or the close box.
  int DoModal();
};

}  // namespace netvell
