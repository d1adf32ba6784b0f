#pragma once

#include <string>
#include <vector>

namespace netvell::frontend {

// What the commissioning window holds when the program is asked to end.
struct OpenWork {
  bool running = false;          // a run goes
  bool unsavedChanges = false;   // the table was changed since it was last loaded or saved
};

// The questions to ask before the program ends, in order; each must be answered yes. Empty
// when nothing would be lost: the program then ends as it always did.
std::vector<std::string> quitQuestions(const OpenWork& work);

}  // namespace netvell::frontend
