/*
 * Defines the help paragraph declared in keyword_files_help.h with the Linux paths: the system
 * file under /etc and the user's own under $XDG_CONFIG_HOME, or ~/.config when that is unset. It
 * also states the ownership rules the system file must meet to count.
 */
#include "tools/keyword/keyword_files_help.h"

namespace netvell {

// Adjacent literals join into one constant, each piece ending in a newline so the paragraph prints
// as fixed lines. It only describes the rules and enforces nothing, so a change in how the files
// are checked must be carried into this text and the Windows one by hand.
const char* const kKeywordFilesHelp =
    "Files:\n"
    "  /etc/netvell/netvell.conf               the system file (set --system)\n"
    "  $XDG_CONFIG_HOME/netvell/netvell.conf   your own (default ~/.config/netvell/netvell.conf)\n"
    "Only what an ordinary user cannot change decides: the system file, else the shipped\n"
    "keyword. The system file must belong to root and be writable by nobody else, and so must\n"
    "its folder. It may hold these lines, each at most once:\n"
    "  AdvModeKeyword=pbkdf2-sha256$<iterations>$<salt>$<hash>\n"
    "  AllowUserKeyword=true|false\n"
    "(PBKDF2-HMAC-SHA256, the salt and the 32-byte hash in lower-case hexadecimal; no keyword is\n"
    "stored in the clear). With AllowUserKeyword=true a user's own AdvModeKeyword line comes\n"
    "first; otherwise users' files are not read. A system file that cannot be read, is not\n"
    "root's alone, holds a line it does not know, sets a key twice, holds a malformed hash or\n"
    "no setting at all refuses every keyword until it is corrected. 'set' replaces the\n"
    "keyword's line and keeps every other line; 'set --system' then checks that every user\n"
    "can read the file and take it, and fails saying why where not.\n";

}  // namespace netvell
