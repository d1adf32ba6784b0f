#pragma once

#include <QString>
#include <QValidator>
#include <array>
#include <optional>

namespace netvell {

// A MAC-ID octet field: hexadecimal digits only, letters turned into upper case, and once the
// form has limited the field, input beyond the limit is refused. Text placed by setText() is
// not refused.
class MacOctetValidator final : public QValidator {
 public:
  explicit MacOctetValidator(QObject* parent) : QValidator(parent) {}

  void setLimit(int characters) { limit_ = characters; }
  State validate(QString& input, int& position) const override;

 private:
  int limit_ = -1;  // none
};

inline constexpr int kMacIdOctets = 6;
using MacIdOctets = std::array<QString, kMacIdOctets>;

// The six octets, in upper case, of a whole MAC-ID written as "00:20:4A:12:34:56",
// "00-20-4A-12-34-56" or "00204A123456" (blanks around it allowed); nullopt for anything else.
std::optional<MacIdOctets> splitMacId(const QString& text);

}  // namespace netvell
