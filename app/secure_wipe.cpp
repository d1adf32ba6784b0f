/*
 * Zeroes the characters of a Qt string or byte array through a volatile pointer, then empties the
 * container.
 */
#include "app/secure_wipe.h"

#include <cstddef>

namespace netvell {

namespace {

void zeroBytes(void* data, std::size_t size) {
  auto* volatile bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = 0;
  }
}

}  // namespace

void wipe(QString& text) {
  if (!text.isEmpty()) {
    // The size counts QChars of two bytes each, so a five-character text zeroes 10 bytes.
    zeroBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  }
  text.clear();
}

void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) {
    zeroBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
  }
  bytes.clear();
}

}  // namespace netvell
