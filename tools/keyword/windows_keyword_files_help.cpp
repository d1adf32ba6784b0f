/*
 * Defines the Windows wording of the help paragraph declared in keyword_files_help.h. It names the
 * system file under %ProgramData% and the user's own under %APPDATA%, and states the ownership
 * rules that decide whether the system file counts.
 */
#include "tools/keyword/keyword_files_help.h"

namespace netvell {

// The doubled backslashes are C++ escapes, so each path prints with single ones. Unlike the Linux
// text, this one says that other files in the shared folder are passed over and that 'set
// --system' needs a prompt run as administrator, so edits to either paragraph should be checked
// against the other.
const char* const kKeywordFilesHelp =
    "Files:\n"
    "  %ProgramData%\\Netvell\\netvell.conf   the system file (set --system)\n"
    "  %APPDATA%\\Netvell\\netvell.conf       your own\n"
    "Only what an ordinary user cannot change decides: the system file, else the shipped\n"
    "keyword. The system file counts only where it belongs to Administrators or SYSTEM and\n"
    "nobody else may change it or remove it from its folder; any other file there is passed\n"
    "over, as every user may make files in that folder. It may hold these lines, each at most\n"
    "once:\n"
    "  AdvModeKeyword=pbkdf2-sha256$<iterations>$<salt>$<hash>\n"
    "  AllowUserKeyword=true|false\n"
    "(PBKDF2-HMAC-SHA256, the salt and the 32-byte hash in lower-case hexadecimal; no keyword is\n"
    "stored in the clear). With AllowUserKeyword=true a user's own AdvModeKeyword line comes\n"
    "first; otherwise users' files are not read. A system file of the administrators' that\n"
    "cannot be read, holds a line it does not know, sets a key twice, holds a malformed hash or\n"
    "no setting at all refuses every keyword until it is corrected. 'set' replaces the\n"
    "keyword's line and keeps every other line; 'set --system' (from a prompt run as\n"
    "administrator) then checks that every user can read the file and take it, and fails\n"
    "saying why where not.\n";

}  // namespace netvell
