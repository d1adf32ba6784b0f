#pragma once

namespace netvell {

// The help's paragraph on the setting files: where they are and who may change them, as the
// system the program runs on has it.
extern const char* const kKeywordFilesHelp;

}  // namespace netvell
