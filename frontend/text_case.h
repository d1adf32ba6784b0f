#pragma once

namespace netvell::frontend {

// `c` with an ASCII capital as its small letter: texts compared without regard to case, the
// same in every locale.
inline char caseFolded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace netvell::frontend
