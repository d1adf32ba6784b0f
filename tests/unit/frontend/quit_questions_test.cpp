/*
 * Checks which questions quitQuestions asks before quitting, for each pairing of an active run and
 * unsaved table changes, and that the run's question always comes first.
 */
#include "frontend/quit_questions.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

TEST(QuitQuestions, AskOnlyWhenWorkWouldBeLostAndTheRunFirst) {
  const std::string run = "A run is writing devices. Stop it and quit?";
  const std::string unsaved = "The commissioning table has changes that are not saved. Quit anyway?";
  struct Row {
    const char* name;
    OpenWork work;
    std::vector<std::string> questions;
  };
  // In each pair the first flag is the running write and the second the unsaved changes.
  const Row rows[] = {
      {"nothing", {false, false}, {}},
      {"unsaved", {false, true}, {unsaved}},
      {"running", {true, false}, {run}},
      {"both", {true, true}, {run, unsaved}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(quitQuestions(row.work), row.questions);
  }
}

}  // namespace
}  // namespace netvell::frontend
