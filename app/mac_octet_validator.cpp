#include "app/mac_octet_validator.h"

#include <QRegularExpression>

namespace netvell {

QValidator::State MacOctetValidator::validate(QString& input, int& /*position*/) const {
  input = input.toUpper();
  if (limit_ >= 0 && input.size() > limit_) {
    return Invalid;
  }
  return Acceptable;
}

std::optional<MacIdOctets> splitMacId(const QString& text) {
  // One separator throughout, or none.
  static const QRegularExpression macId(QStringLiteral(
      "^([0-9A-F]{2})([:-]?)([0-9A-F]{2})\\2([0-9A-F]{2})\\2([0-9A-F]{2})\\2([0-9A-F]{2})\\2([0-9A-F]{2})$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = macId.match(text.trimmed());
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  MacIdOctets octets;
  for (int i = 0; i < kMacIdOctets; ++i) {
    octets[static_cast<std::size_t>(i)] = match.captured(i == 0 ? 1 : i + 2).toUpper();
  }
  return octets;
}

}  // namespace netvell
