#include "app/mac_octet_validator.h"

namespace netvell {

QValidator::State MacOctetValidator::validate(QString& input, int& /*position*/) const {
  input = input.toUpper();
  if (limit_ >= 0 && input.size() > limit_) {
    return Invalid;
  }
  return Acceptable;
}

}  // namespace netvell
