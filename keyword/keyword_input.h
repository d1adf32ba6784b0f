#pragma once

#include <cstddef>
#include <string>

namespace netvell {

inline constexpr std::size_t kLongestKeyword = 1024;

enum class KeywordInput { Read, NoInput, TooLong, Failed };

// Reads one keyword from `fd`. From a terminal: `prompt` is written to `promptFd` and the line
// is typed without echo; the terminal gets its settings back afterwards, also when a signal
// ends the program meanwhile. From anything else: one line, without a prompt. The line feed is
// not part of the keyword; nothing else is trimmed. The keyword's storage is reserved before
// the first byte arrives, so no copy of it is left behind in freed memory; a line longer than
// kLongestKeyword is read to its end, wiped and refused.
KeywordInput readKeyword(int fd, const std::string& prompt, std::string& keyword, int promptFd);

// Whether `fd` is a terminal (a console on Windows), where keywords are typed blind.
bool isKeywordTerminal(int fd);

// Overwrites the keyword's bytes where they are stored, then empties it.
void wipeKeyword(std::string& keyword);

}  // namespace netvell
