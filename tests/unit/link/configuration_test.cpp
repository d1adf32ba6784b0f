/*
 * Tests parseConfiguration, wholeLines and readConfigurationFile. Text is split at line feeds, and
 * a CR is dropped only right before a line feed. Every space and tab is removed, and each line is
 * split at its first semicolon. The first line for a key wins. wholeLines cuts text after its last
 * line feed. readConfigurationFile returns the whole file, or nullopt for anything that is not a
 * regular file within kLargestConfigurationFile.
 */
#include "link/configuration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/unit/keyword/temp_folder.h"

namespace netvell {
namespace {

using Settings = std::map<std::string, std::string>;

Settings parse(const std::string& text) { return parseConfiguration(text); }

struct ConfigurationCase {
  const char* name;
  std::string text;
  Settings expected;
};

TEST(ConfigurationTest, LinesFollowTheFileRules) {
  const ConfigurationCase cases[] = {
      {"plain keys", "NEWIP;10.0.0.5\nNEWnetmask;255.0.0.0\nNEWgateway;10.0.0.1\n",
       {{"NEWIP", "10.0.0.5"}, {"NEWnetmask", "255.0.0.0"}, {"NEWgateway", "10.0.0.1"}}},
      {"blanks and tabs removed everywhere", " \tNEW IP \t; 10. 0.0 .5\t \n", {{"NEWIP", "10.0.0.5"}}},
      {"case is kept", "newip;1.2.3.4\n", {{"newip", "1.2.3.4"}}},
      {"first line of a key wins", "NEWIP;1.1.1.1\nNEWIP;2.2.2.2\n", {{"NEWIP", "1.1.1.1"}}},
      {"no semicolon: key and value are the line", "NEWIP\n", {{"NEWIP", "NEWIP"}}},
      {"later semicolons belong to the value", "NEWIP;1.2;3;4\n", {{"NEWIP", "1.2;3;4"}}},
      {"CR before LF is no part of the line", "NEWIP;1.2.3.4\r\nA;b\r\n", {{"NEWIP", "1.2.3.4"}, {"A", "b"}}},
      {"a lone CR elsewhere stays", "A;b\rc\n", {{"A", "b\rc"}}},
      {"last line without line feed", "A;1\nNEWIP;9.9.9.9", {{"A", "1"}, {"NEWIP", "9.9.9.9"}}},
      {"CR ending a last line without line feed stays", "A;b\r\nNEWIP;9.9.9.9\r",
       {{"A", "b"}, {"NEWIP", "9.9.9.9\r"}}},
      {"a lone CR as the last line stays", "A;b\n\r", {{"A", "b"}, {"\r", "\r"}}},
      {"byte-order mark joins the first key", "\xEF\xBB\xBFNEWIP;1.2.3.4\n", {{"\xEF\xBB\xBFNEWIP", "1.2.3.4"}}},
      {"empty line is an empty entry", "\n \t\nA;b\n", {{"", ""}, {"A", "b"}}},
      {"empty text", "", {}},
      {"binary bytes are kept as they are", std::string("K\0y;v\x01\xFF\n", 8), {{std::string("K\0y", 3), "v\x01\xFF"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(parse(row.text), row.expected);
  }
}

TEST(ConfigurationTest, VeryLongLinesAreRead) {
  // One MiB of value, 1 << 20 = 1048576 bytes, on a single line.
  const std::string value(1 << 20, '7');
  EXPECT_EQ(parse("K;" + value + "\n").at("K"), value);
}

TEST(ConfigurationTest, ReadingStopsAtTheFirstLineThatCannotBeRead) {
  // What a read that failed after "C;" leaves.
  EXPECT_EQ(parse(std::string(wholeLines("A;1\nB;2\nC;"))), (Settings{{"A", "1"}, {"B", "2"}}));
  EXPECT_EQ(wholeLines("no line feed"), "");
  // A file that opens but fails at its first read (memory at address 0) gives no settings.
  EXPECT_EQ(readConfigurationFile("/proc/self/mem"), std::optional<std::string>(""));
}

TEST(ConfigurationTest, FileIsReadWholeAndAFolderOrAMissingFileCannotBeOpened) {
  const std::string folder = ::testing::TempDir() + "configuration-file-test";
  // Anything left from an earlier run is cleared before the folder is made again.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/Netvell.config");
  EXPECT_EQ(readConfigurationFile((folder + "/Netvell.config").c_str()), std::nullopt);
  EXPECT_EQ(readConfigurationFile((folder + "/missing").c_str()), std::nullopt);
  // The text mixes CRLF, a 10000-byte line and a final lone CR, and must come back unchanged.
  const std::string text = "NEWIP;10.0.0.5\r\n" + std::string(10000, 'x') + "\nlast\r";
  {
    std::FILE* file = std::fopen((folder + "/text").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  EXPECT_EQ(readConfigurationFile((folder + "/text").c_str()), text);
  std::filesystem::remove_all(folder);
}

// A named pipe once hung the program at its start, and a sparse file of many gigabytes took
// all memory: only a regular file up to the cap is read; anything else is as if absent.
TEST(ConfigurationTest, OnlyARegularFileUpToTheCapIsRead) {
  testing::TempFolder folder;
  // A pipe with no writer must come back as nullopt rather than block.
  EXPECT_EQ(testing::readWithoutWriter(folder.path("pipe"),
                                       [&] { return readConfigurationFile(folder.path("pipe").c_str()); }),
            std::nullopt);

  ASSERT_TRUE(testing::makeSparseFile(folder.path("at the cap"), kLargestConfigurationFile));
  ASSERT_TRUE(testing::makeSparseFile(folder.path("over the cap"), kLargestConfigurationFile + 1));
  // Holes in a sparse file read as zero bytes, so a file exactly at the cap reads back as
  // kLargestConfigurationFile NULs.
  EXPECT_EQ(readConfigurationFile(folder.path("at the cap").c_str()), std::string(kLargestConfigurationFile, '\0'));
  EXPECT_EQ(readConfigurationFile(folder.path("over the cap").c_str()), std::nullopt);

  // The user's own folder: a link to a file is followed.
  folder.write("real", "NEWIP;10.0.0.5\n");
  // Symbolic links are followed, so the link reads as its target.
  std::filesystem::create_symlink(folder.path("real"), folder.path("link"));
  EXPECT_EQ(readConfigurationFile(folder.path("link").c_str()), "NEWIP;10.0.0.5\n");
}

}  // namespace
}  // namespace netvell
