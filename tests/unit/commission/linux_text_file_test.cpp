/*
 * Checks readTextFile on real paths in a temporary folder, each read under a byte cap, by
 * comparing the outcome, the text and the reason textFileReason gives. The table covers plain
 * files at and past the cap, a sparse file, /dev/zero, pipes reached again through /proc/self/fd,
 * the folder itself, and paths that cannot be opened, whose reasons are the system's own error
 * text.
 */
#include "commission/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/unit/keyword/temp_folder.h"

// Reading plan and report files on this machine: real files, folders, pipes and devices.
namespace netvell::commission {
namespace {

using netvell::testing::pipeHolding;
using netvell::testing::TempFolder;

TEST(LinuxTextFile, ReadsWhatHoldsNoMoreThanTheCapWhateverTheFileSays) {
  TempFolder folder;
  // The explicit length of 15 keeps the NUL byte and the byte after it in the string, and the
  // first row expects both back unchanged along with the CR.
  const std::string bytes("label,model\r\n\0\xff", 15);
  folder.write("plan.csv", bytes);
  folder.write("ten.csv", "0123456789");
  folder.write("eleven.csv", "0123456789a");
  // A sparse file says its size without holding it; a device and a pipe say none.
  folder.write("sparse.csv", "");
  // The file now reports a size one byte past kLargestTextFile while holding no data, so for this
  // row the reported size alone has to exceed the cap.
  std::filesystem::resize_file(folder.path("sparse.csv"), kLargestTextFile + 1);
  // Each pipe's descriptor is opened again by path in its row and closed only after the loop; the
  // second pipe holds one byte more than the cap of 10.
  const int small = pipeHolding("0123456789");
  const int large = pipeHolding("0123456789a");

  struct Row {
    const char* name;
    std::string path;
    std::size_t largest;
    FileRead outcome;
    std::string text;
    std::string reason;
  };
  const Row rows[] = {
      {"a file, every byte", folder.path("plan.csv"), kLargestTextFile, FileRead::Read, bytes, ""},
      {"exactly the cap", folder.path("ten.csv"), 10, FileRead::Read, "0123456789", ""},
      {"one byte past the cap", folder.path("eleven.csv"), 10, FileRead::TooLarge, "", "it is larger than 10 bytes"},
      {"larger by its size", folder.path("sparse.csv"), kLargestTextFile, FileRead::TooLarge, "",
       "it is larger than 32 MiB"},
      {"a device without end", "/dev/zero", kLargestTextFile, FileRead::TooLarge, "", "it is larger than 32 MiB"},
      {"a pipe within the cap", "/proc/self/fd/" + std::to_string(small), 10, FileRead::Read, "0123456789", ""},
      {"a pipe past the cap", "/proc/self/fd/" + std::to_string(large), 10, FileRead::TooLarge, "",
       "it is larger than 10 bytes"},
      {"a folder", folder.path(), kLargestTextFile, FileRead::Folder, "", "it is a folder"},
      {"no such file", folder.path("gone.csv"), kLargestTextFile, FileRead::Failed, "", "No such file or directory"},
      {"a file taken for a folder", folder.path("plan.csv") + "/x", kLargestTextFile, FileRead::Failed, "",
       "Not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TextFile file = readTextFile(row.path, row.largest);
    EXPECT_EQ(file.outcome, row.outcome);
    EXPECT_EQ(file.text, row.text);
    EXPECT_EQ(textFileReason(file), row.reason);
  }
  ::close(small);
  ::close(large);
}

}  // namespace
}  // namespace netvell::commission
