/*
 * Escapes text for a terminal in two layers. shown splits the input at each byte that
 * firstInvalidUtf8 rejects, writes that byte as \xNN, and hands each well-formed run to
 * appendValid, which escapes the control characters inside it byte by byte.
 */
#include "link/terminal_text.h"

#include <cstdint>

#include "link/utf8.h"

namespace netvell {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hexEscape(const char* prefix, std::uint8_t value) {
  // Two lowercase hex digits from the high and the low nibble: 0x1B with the prefix \x gives \x1b.
  return std::string(prefix) + kHexDigits[value >> 4] + kHexDigits[value & 0x0F];
}

void appendControl(std::string& shown, char c) {
  switch (c) {
    case '\n':
      shown += "\\n";
      return;
    case '\r':
      shown += "\\r";
      return;
    case '\t':
      shown += "\\t";
      return;
    default:
      shown += hexEscape("\\x", static_cast<std::uint8_t>(c));
  }
}

// Well-formed UTF-8 with its C0 controls, DEL and C1 controls escaped.
void appendValid(std::string& shown, std::string_view text, bool keepLineFeeds) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte == '\n' && keepLineFeeds) {
      shown += '\n';
    } else if (byte < 0x20 || byte == 0x7F) {
      appendControl(shown, text[at]);
    } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<std::uint8_t>(text[at + 1]) < 0xA0) {
      // U+0080 to U+009F: some terminals take U+009B as the start of a control sequence.
      shown += hexEscape("\\u00", static_cast<std::uint8_t>(text[++at]));
    } else {
      // Other bytes of multibyte sequences pass unchanged; their continuation bytes all lie from
      // 0x80 to 0xBF and match none of the tests above.
      shown += text[at];
    }
  }
}

std::string shown(std::string_view text, bool keepLineFeeds) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::size_t valid = firstInvalidUtf8(text).value_or(text.size());
    appendValid(result, text.substr(0, valid), keepLineFeeds);
    if (valid == text.size()) break;
    result += hexEscape("\\x", static_cast<std::uint8_t>(text[valid]));
    // Skips only the rejected byte, so the bytes after it are checked afresh: 0xC3 followed by A
    // gives \xc3 then A.
    text.remove_prefix(valid + 1);
  }
  return result;
}

}  // namespace

std::string terminalText(std::string_view text) { return shown(text, false); }

std::string terminalLines(std::string_view text) { return shown(text, true); }

}  // namespace netvell
