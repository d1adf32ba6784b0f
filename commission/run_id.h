#pragma once

#include <string>

namespace netvell::commission {

// A new id for a run, shared by the history lines of its devices: its start in UTC and six
// random hexadecimal digits, "20261217T160409Z-3f9a1c". Any thread.
std::string newRunId();

}  // namespace netvell::commission
