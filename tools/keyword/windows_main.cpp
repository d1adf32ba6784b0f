#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "link/net/windows_text.h"
#include "tools/keyword/keyword_command.h"

// The arguments in UTF-16 and the console's output in UTF-8, as the program's texts are.
int wmain(int argc, wchar_t** argv) {
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(netvell::utf8FromWide(argv[i]));
  constexpr int kStandardInput = 0;
  constexpr int kStandardError = 2;
  return netvell::RunKeywordCommand(
      arguments, {kStandardInput, kStandardError, std::cout, std::cerr, netvell::defaultSettingFiles()});
}
