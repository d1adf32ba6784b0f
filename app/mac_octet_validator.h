#pragma once

#include <QValidator>

namespace netvell {

// A MAC-ID octet field: typed letters turn into upper case, and once the form has limited
// the field, input beyond the limit is refused. Text placed by setText() is not refused.
class MacOctetValidator final : public QValidator {
 public:
  explicit MacOctetValidator(QObject* parent) : QValidator(parent) {}

  void setLimit(int characters) { limit_ = characters; }
  State validate(QString& input, int& position) const override;

 private:
  int limit_ = -1;  // none
};

}  // namespace netvell
