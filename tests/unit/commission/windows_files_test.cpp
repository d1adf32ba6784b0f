// The history file, plan files and the run's context as Windows gives them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "commission/history_fields.h"
#include "commission/text_file.h"
#include "commission/windows_history_file.h"
#include "commission/windows_run_context.h"

namespace netvell::commission {
namespace {

// A folder of the test's own, removed after it.
class Folder {
 public:
  // create_directory returns false when the name already exists, so the loop tries another random
  // number until it makes a new folder.
  Folder() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("netvell-files-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  // remove_all also deletes everything the test wrote inside the folder.
  ~Folder() { std::filesystem::remove_all(path_); }
  // Copying is refused, since each copy would remove the same folder when destroyed.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // Returns a path, so further names can be joined onto the result.
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Read in binary mode so any CR bytes stay visible to the checks.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The time, program and other fields are fixed, so entries differ only by their MAC-ID.
HistoryEntry entryFor(const std::string& mac) {
  HistoryEntry entry;
  entry.time = "2026-12-17T08:30:00Z";
  entry.program = "netvell-cli";
  entry.mac = mac;
  entry.ip = "10.77.1.50";
  entry.outcome = "delivered";
  return entry;
}

TEST(WindowsHistoryFile, LinesAreAppendedInFoldersMadeOnTheWayAndReadBack) {
  Folder folder;
  // Neither the Netvell nor the deeper folder exists yet.
  WindowsHistoryFile history(folder / "Netvell" / "deeper" / "history.jsonl");
  ASSERT_EQ(history.checkWritable(), std::nullopt);
  // The file exists after the check, as file_size shows, yet it is empty.
  EXPECT_EQ(std::filesystem::file_size(history.place()), 0u) << "checking writes nothing";

  ASSERT_EQ(history.appendEntries({entryFor("00-20-4A-00-00-01")}), std::nullopt);
  // Two appends of one and two entries give three lines in all.
  ASSERT_EQ(history.appendEntries({entryFor("00-20-4A-00-00-02"), entryFor("00-20-4A-00-00-03")}), std::nullopt);
  const std::string text = contents(history.place());
  EXPECT_EQ(text.find('\r'), std::string::npos) << "lines end in LF alone, as on Linux";
  const HistoryFile read = history.read();
  EXPECT_EQ(read.end, HistoryReadEnd::Read);
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[2].mac, "00-20-4A-00-00-03");
}

TEST(WindowsHistoryFile, ALineCutShortIsEndedBeforeTheNextOne) {
  Folder folder;
  const std::filesystem::path file = folder / "history.jsonl";
  // The file ends in the middle of a line, without a newline.
  std::ofstream(file, std::ios::binary) << historyLine(entryFor("00-20-4A-00-00-01")) << "\n{\"time\":\"2026";
  WindowsHistoryFile history(file);
  ASSERT_EQ(history.appendEntries({entryFor("00-20-4A-00-00-02")}), std::nullopt);
  // The append first ends the cut line with a newline, so the new entry starts on a line of its
  // own.
  EXPECT_EQ(contents(file), historyLine(entryFor("00-20-4A-00-00-01")) + "\n{\"time\":\"2026\n" +
                                historyLine(entryFor("00-20-4A-00-00-02")) + "\n");
  const HistoryFile read = history.read();
  // Two entries: the cut line is not counted as one.
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[1].mac, "00-20-4A-00-00-02");
}

TEST(WindowsHistoryFile, AFolderAtItsPlaceIsRefusedAndAMissingFileIsNoHistory) {
  Folder folder;
  // A missing file is a state of its own, not a failure.
  EXPECT_EQ(readHistory(folder / "none.jsonl").end, HistoryReadEnd::NoFile);

  // A folder takes the file's name, so neither writing nor reading can use it.
  std::filesystem::create_directory(folder / "taken.jsonl");
  WindowsHistoryFile history(folder / "taken.jsonl");
  const std::optional<std::string> refused = history.appendEntries({entryFor("00-20-4A-00-00-01")});
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->find("taken.jsonl is not a regular file"), std::string::npos) << *refused;
  EXPECT_EQ(history.read().end, HistoryReadEnd::Failed);
  // An empty path stands for a machine with no local application data folder.
  EXPECT_EQ(WindowsHistoryFile({}).checkWritable().value_or(""),
            "the history has no place: there is no folder for local application data");
}

TEST(WindowsHistoryFile, ItsPlaceIsUnderLocalApplicationData) {
  // Built from the machine's local application data folder, so only the last parts of the path are
  // compared.
  const std::filesystem::path place = historyPath();
  EXPECT_EQ(place.filename(), "history.jsonl");
  EXPECT_EQ(place.parent_path().filename(), "Netvell");
  EXPECT_EQ(place.parent_path().parent_path().filename(), "Local") << place.string();
}

TEST(WindowsTextFile, APlanIsReadWholeUnlessItIsAFolderTooLargeOrMissing) {
  Folder folder;
  // The file is 35 bytes: 11 for the header line and 24 for the row, with CRLF kept.
  std::ofstream((folder / "plan.csv"), std::ios::binary) << "label,mac\r\nunit,00-20-4A-00-00-01\r\n";
  std::filesystem::create_directory(folder / "plans");
  struct Row {
    const char* name;
    std::filesystem::path path;
    std::size_t largest;
    FileRead outcome;
    std::string text;
    std::string reason;
  };
  // The cap is inclusive: 35 bytes are read under a cap of 35 and refused under 34, and a refused
  // file comes back with empty text.
  const Row rows[] = {
      {"read_as_it_is", folder / "plan.csv", kLargestTextFile, FileRead::Read,
       "label,mac\r\nunit,00-20-4A-00-00-01\r\n", ""},
      {"exactly_the_cap", folder / "plan.csv", 35, FileRead::Read, "label,mac\r\nunit,00-20-4A-00-00-01\r\n", ""},
      {"one_byte_past_the_cap", folder / "plan.csv", 34, FileRead::TooLarge, "", "it is larger than 34 bytes"},
      {"a_folder", folder / "plans", kLargestTextFile, FileRead::Folder, "", "it is a folder"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TextFile file = readTextFile(row.path.string(), row.largest);
    EXPECT_EQ(file.outcome, row.outcome);
    EXPECT_EQ(file.text, row.text);
    EXPECT_EQ(textFileReason(file), row.reason);
  }
  // With the default cap, a missing file fails with the Windows error code, and the reason text is
  // not empty.
  const TextFile missing = readTextFile((folder / "gone.csv").string());
  EXPECT_EQ(missing.outcome, FileRead::Failed);
  EXPECT_EQ(missing.error, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(textFileReason(missing).empty());
}

TEST(WindowsTextFile, AUtf8NameReachesTheFile) {
  Folder folder;
  const std::filesystem::path file = folder / "plan";
  // The file is made through a wide name holding é twice.
  std::ofstream(std::filesystem::path(file.wstring() + L"-\u00e9t\u00e9.csv"), std::ios::binary) << "x";
  // The same name is given as UTF-8 bytes, so readTextFile must treat its narrow path as UTF-8 to
  // find the file.
  const TextFile read = readTextFile(file.string() + "-\xc3\xa9t\xc3\xa9.csv");
  EXPECT_EQ(read.outcome, FileRead::Read);
  EXPECT_EQ(read.text, "x");
}

TEST(WindowsRunContext, NamesTheUserAndTheComputer) {
  const RunContext context = windowsRunContext();
  EXPECT_FALSE(context.user.empty());
  EXPECT_FALSE(context.host.empty());
  // The host is the computer's short name, with no domain part.
  EXPECT_EQ(context.host.find('.'), std::string::npos) << "the host name without its domain";
}

}  // namespace
}  // namespace netvell::commission
