// Address texts: the classic inet_addr reading of the address port, its dotted writing, and
// the command line's strict reader.
//  - inetAddr reads every text as inet_addr does (shorthand, octal and hex parts included).
//  - inetNtoa writes four decimal numbers without leading zeros, which inetAddr reads back.
//  - parseAddress accepts exactly the texts that inetNtoa could have written, with the value
//    inetAddr gives them.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/byte_reader.h"
#include "fuzz/dotted_text.h"
#include "fuzz/fuzz_check.h"
#include "link/net/address_text.h"
#include "tools/cli/cli_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using netvell::fuzz::check;
  netvell::fuzz::ByteReader input(data, size);
  const netvell::NetAddress address = input.u32();
  std::string text = input.rest();
  text = text.substr(0, text.find('\0'));

  check(netvell::inetAddr(text) == inet_addr(text.c_str()), "inetAddr reads as inet_addr does");

  const std::string written = netvell::inetNtoa(address);
  check(written == netvell::fuzz::dottedText(address), "inetNtoa writes four decimals without leading zeros");
  check(netvell::inetAddr(written) == address, "inetAddr reads back what inetNtoa wrote");
  check(netvell::toNetworkOrder(netvell::toHostOrder(address)) == address, "byte orders convert both ways");

  const auto parsed = netvell::cli::parseAddress(text);
  const bool canonical = netvell::inetNtoa(netvell::inetAddr(text)) == text;
  check(parsed.has_value() == canonical, "parseAddress takes exactly the dotted texts inetNtoa writes");
  if (parsed) {
    check(parsed->text == text, "the parsed address keeps its text");
    check(netvell::toNetworkOrder(parsed->value) == netvell::inetAddr(text),
          "the parsed value is inetAddr's, first octet most significant");
  }
  return 0;
}
