#pragma once

#include <string>
#include <string_view>

namespace netvell {

// Between the program's UTF-8 and the UTF-16 of the Win32 calls. Code units that do not
// convert become U+FFFD; neither call fails.
std::string utf8FromWide(std::wstring_view text);
std::wstring wideFromUtf8(std::string_view text);

}  // namespace netvell
