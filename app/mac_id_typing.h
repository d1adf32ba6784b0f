#pragma once

#include <QObject>
#include <array>

#include "frontend/mac_id_form.h"

class QLineEdit;

namespace netvell {

// Typing into the six MAC-ID octet fields as one row: what a typed character does comes from
// frontend::typeIntoMacRow (hexadecimal digits only, a full field's end continuing in the next
// field), and a refused character is said at its field. Tab, the editing keys and pastes stay
// each field's own. Lives on the GUI thread as a child of the form.
class MacIdTyping final : public QObject {
 public:
  using Fields = std::array<QLineEdit*, frontend::kMacFields>;

  MacIdTyping(const Fields& fields, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int indexOf(const QObject* object) const;

  Fields fields_;
};

}  // namespace netvell
