#include <limits>

#include "assign/assign_command.h"
#include "link/mac_text.h"

namespace netvell {

namespace {

// The blanks strtol skips in the "C" locale; fixed here so that no locale changes the result.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// strtol with base 16, done by hand so that no locale can change it, including its
// saturation at LONG_MAX and LONG_MIN; the low 8 bits of that number are the octet.
std::uint8_t ParseMacOctet(const std::string& text) {
  const char* cursor = text.c_str();
  while (isBlank(*cursor)) {
    ++cursor;
  }
  const bool negative = *cursor == '-';
  if (*cursor == '-' || *cursor == '+') {
    ++cursor;
  }
  if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X') && hexDigitValue(cursor[2]) >= 0) {
    cursor += 2;
  }

  constexpr unsigned long kUnsignedMax = std::numeric_limits<unsigned long>::max();
  unsigned long magnitude = 0;
  bool overflow = false;
  for (int digit = hexDigitValue(*cursor); digit >= 0; digit = hexDigitValue(*++cursor)) {
    const auto value = static_cast<unsigned long>(digit);
    if (magnitude > (kUnsignedMax - value) / 16) {
      overflow = true;
    } else {
      magnitude = magnitude * 16 + value;
    }
  }

  // LONG_MAX, and LONG_MIN as the unsigned number with the same bits.
  constexpr auto kLongMax = static_cast<unsigned long>(std::numeric_limits<long>::max());
  const unsigned long limit = negative ? kLongMax + 1 : kLongMax;
  unsigned long bits = 0;
  if (overflow || magnitude > limit) {
    bits = limit;
  } else {
    bits = negative ? 0 - magnitude : magnitude;
  }
  return static_cast<std::uint8_t>(bits & 0xFFu);
}

}  // namespace netvell
