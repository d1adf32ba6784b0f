#pragma once

#include <string>

namespace netvell {

// The manager's error log (lines ending in line feeds) as one line, for a detail text.
std::string errorLogLine(std::string log);

}  // namespace netvell
