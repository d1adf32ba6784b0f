#include "frontend/quit_questions.h"

namespace netvell::frontend {

std::vector<std::string> quitQuestions(const OpenWork& work) {
  std::vector<std::string> questions;
  // The run first: stopping it is what the first answer agrees to; the table's changes are
  // still there to lose afterwards.
  if (work.running) questions.emplace_back("A run is writing devices. Stop it and quit?");
  if (work.unsavedChanges) {
    questions.emplace_back("The commissioning table has changes that are not saved. Quit anyway?");
  }
  return questions;
}

}  // namespace netvell::frontend
