#pragma once

#include <QMessageBox>

namespace netvell {

// A box whose text Ctrl+C copies, caption and buttons included, as users of the classic
// platform's boxes know it (Qt's own boxes do so on one other platform only).
class CopyableBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace netvell
