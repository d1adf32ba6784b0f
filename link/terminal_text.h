#pragma once

#include <string>
#include <string_view>

namespace netvell {

// Text from outside the program (a plan's cells and labels, an adapter's alias, a process's
// name, a file name) as a terminal may show it: control characters and bytes that are not
// UTF-8 are written as visible escapes (\n, \r, \t, \x1b, \u009b for the C1 controls, \xff),
// so that nothing read from a file or the system moves the cursor, clears the screen or sets
// colours. Everything else, letters of every script included, stays as it is. JSON output
// does not need it: its own escaping covers control characters.
std::string terminalText(std::string_view text);

// The same for program text of several lines into which outside text went: its line feeds
// stay line feeds.
std::string terminalLines(std::string_view text);

}  // namespace netvell
