#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace netvell {

// The core's texts are UTF-8 (plans, reports, history, adapter names); these cross into Qt.
inline QString fromUtf8Text(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string utf8Text(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace netvell
