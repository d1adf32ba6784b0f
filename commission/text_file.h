#pragma once

#include <cstddef>
#include <string>

namespace netvell::commission {

// A plan or a report read whole from a file, with a cap on its size: a name that leads to a
// device (/dev/zero) or to something huge must not make the program grow without end.
// linux_text_file.cpp or windows_text_file.cpp reads it, as CMake chooses; the path is UTF-8.

inline constexpr std::size_t kLargestTextFile = std::size_t{32} * 1024 * 1024;

enum class FileRead {
  Read,
  TooLarge,  // more than the cap; nothing kept
  Folder,
  Failed,  // the system refused it; `error` says why
};

struct TextFile {
  FileRead outcome = FileRead::Read;
  std::string text;         // Read: everything the file holds
  int error = 0;            // Failed: the system's code (errno on Linux)
  std::size_t largest = 0;  // the cap it was read with
};

// Reads at most `largest` bytes; a file that holds more is TooLarge, whatever its size says
// (a device or a pipe tells none). Blocks where reading the file blocks (a pipe without a
// writer yet). Called from any thread.
TextFile readTextFile(const std::string& path, std::size_t largest = kLargestTextFile);

// Why the file was not read, to end a sentence: "it is a folder", "it is larger than 32 MiB",
// or the system's text ("No such file or directory"). Empty when it was read.
std::string textFileReason(const TextFile& file);

// The system's text for a Failed read's code (the platform's file, beside readTextFile).
std::string fileErrorText(int error);

}  // namespace netvell::commission
