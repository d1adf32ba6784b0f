/*
 * Runs the keyword command on every argument after the program name.
 */
#include <unistd.h>

#include <iostream>

#include "tools/keyword/keyword_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Prompts go to standard error, leaving standard output to the command.
  return netvell::RunKeywordCommand(
      arguments, {STDIN_FILENO, STDERR_FILENO, std::cout, std::cerr, netvell::defaultSettingFiles()});
}
