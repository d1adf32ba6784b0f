#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace netvell {

// The offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
// surrogates and values past U+10FFFF are not well-formed), or nothing when all of it does.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

}  // namespace netvell
