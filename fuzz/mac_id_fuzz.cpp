// MAC-ID texts: the form's octet fields and the command line's --mac.
//  - ParseMacOctet reads a field exactly as strtol(text, nullptr, 16) does, low 8 bits kept,
//    for every text without NUL.
//  - parseMacId accepts exactly six two-digit hexadecimal octets joined all by '-' or all by
//    ':', and hands back the octets as typed; parseMacIdValue reads the same texts, and
//    macIdText writes the value back as the upper-case '-' form of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assign/assign_command.h"
#include "fuzz/fuzz_check.h"
#include "link/mac_text.h"

namespace {

// Seventeen characters: hexadecimal digits, with the same '-' or ':' at every third place.
bool looksLikeMacId(const std::string& text) {
  if (text.size() != 17 || (text[2] != '-' && text[2] != ':')) {
    return false;
  }
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (index % 3 == 2 ? c != text[2] : !hex) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using netvell::fuzz::check;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));

  const long classic = std::strtol(text.c_str(), nullptr, 16);
  check(netvell::ParseMacOctet(text) == static_cast<std::uint8_t>(classic & 0xFF),
        "ParseMacOctet equals strtol base 16, low 8 bits");

  const auto octets = netvell::parseMacId(text);
  check(octets.has_value() == looksLikeMacId(text),
        "parseMacId takes six two-digit hex octets with one kind of separator");
  const auto value = netvell::parseMacIdValue(text);
  check(value.has_value() == octets.has_value(), "the value is read from exactly the accepted texts");
  if (octets) {
    std::string written = text;
    for (char& c : written) {
      c = c == ':' ? '-' : (c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    check(netvell::macIdText(*value) == written, "the value is written back as its text");
    for (std::size_t index = 0; index < octets->size(); ++index) {
      check((*octets)[index] == text.substr(index * 3, 2), "each octet is handed back as typed");
      check(netvell::ParseMacOctet((*octets)[index]) ==
                static_cast<std::uint8_t>(std::strtol((*octets)[index].c_str(), nullptr, 16)),
            "an accepted octet reads as its hexadecimal value");
    }
  }
  return 0;
}
