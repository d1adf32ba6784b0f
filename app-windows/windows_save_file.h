#pragma once

#include <string>

namespace netvell {

// Writes `content` to the file at `path` as a whole or not at all: into a new file beside it,
// flushed, which then takes the old one's place. False when any step failed; the old file
// then stays as it was.
bool saveWholeFile(const std::wstring& path, const std::string& content);

}  // namespace netvell
