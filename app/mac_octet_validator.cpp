/*
 * Checks an octet field's text against the digits frontend::macFieldDigit accepts and an optional
 * length limit, and splits a whole pasted MAC-ID into six upper-case octet texts.
 */
#include "app/mac_octet_validator.h"

#include <QRegularExpression>
#include <algorithm>

#include "frontend/mac_id_form.h"

namespace netvell {

QValidator::State MacOctetValidator::validate(QString& input, int& /*position*/) const {
  // The upper-cased text is written back into the field, so typed lower-case letters appear in
  // upper case.
  input = input.toUpper();
  const bool hex = std::all_of(input.begin(), input.end(), [](QChar c) {
    return c.unicode() < 0x80 && frontend::macFieldDigit(static_cast<char>(c.unicode())).has_value();
  });
  if (!hex || (limit_ >= 0 && input.size() > limit_)) {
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
    // Capture 2 is the separator, so octet 0 is capture 1 and octet i is capture i+2; for example,
    // octet 1 is capture 3.
    octets[static_cast<std::size_t>(i)] = match.captured(i == 0 ? 1 : i + 2).toUpper();
  }
  return octets;
}

}  // namespace netvell
