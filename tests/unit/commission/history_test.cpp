/*
 * Exercises the history from one end to the other. historyLine writes an entry or a verification
 * as one JSON line, and parseHistoryLine reads it back. LinuxHistoryFile appends lines to a file
 * under the state folder and checks that it can, refusing with the path and the system's text.
 * readHistory, historyFromText and HistoryMerger fold the lines into one entry per device and run.
 * In that fold, a later verification line overwrites its entry's verification, and bad and
 * unmatched lines are counted by their one-based numbers. Lookup by MAC id, the text and JSON
 * listings, and the time, user and host a run context supplies are checked last.
 */
#include "commission/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string_view>
#include <thread>
#include <variant>

#include "commission/history_fields.h"
#include "commission/history_json.h"
#include "commission/history_view.h"
#include "commission/linux_history_file.h"
#include "commission/linux_run_context.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell::commission {
namespace {

// One run id shared by sampleEntry and sampleVerification, so by default a verification matches
// the run of its sample entry.
constexpr const char* kRun = "20261217T083000Z-3f9a1c";

// Fills every field, so a written line has all its keys. The MAC id is the parameter because the
// merge tells devices apart by it.
HistoryEntry sampleEntry(std::string mac = "00-20-4A-12-34-56") {
  HistoryEntry entry;
  entry.time = "2026-12-17T08:30:00Z";
  entry.run = kRun;
  entry.user = "ada";
  entry.host = "bench";
  entry.program = "netvell-cli";
  entry.adapterName = "eth1";
  entry.adapterAddress = "192.168.1.2";
  entry.model = "Velmar R-2210-11";
  entry.mac = std::move(mac);
  entry.foundAt = "169.254.7.9";
  entry.ip = "192.168.1.20";
  entry.mask = "255.255.255.0";
  entry.gateway = "192.168.1.1";
  entry.outcome = "delivered";
  entry.verification = "off";
  return entry;
}

// Fields in order: time, run, MAC id, verification word.
HistoryVerification sampleVerification(std::string word, std::string mac = "00-20-4A-12-34-56",
                                       std::string run = kRun) {
  return {"2026-12-17T08:31:00Z", std::move(run), std::move(mac), std::move(word)};
}

// Entries are compared by their written lines, so every written field and its order count.
void expectSame(const HistoryEntry& a, const HistoryEntry& b) { EXPECT_EQ(historyLine(a), historyLine(b)); }

// The entry a line reads as; none for a line that is no entry.
std::optional<HistoryEntry> entryOf(std::string_view line) {
  // A line parses to an entry, to a verification, or to nothing.
  const auto read = parseHistoryLine(line);
  if (!read || !std::holds_alternative<HistoryEntry>(*read)) return std::nullopt;
  return std::get<HistoryEntry>(*read);
}

// Each line gets its line feed, the last one included.
std::string linesOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Keeps the permission, set-id and sticky bits. A failed stat is reported as a test failure and
// yields 0 from the zeroed struct.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(History, ALineReadsBackToItsEntry) {
  const HistoryEntry entry = sampleEntry();
  // Keys come in a fixed order, with the adapter name written under the key adapter.
  EXPECT_EQ(historyLine(entry),
            R"({"time":"2026-12-17T08:30:00Z","run":"20261217T083000Z-3f9a1c","user":"ada","host":"bench","program":"netvell-cli","adapter":"eth1",)"
            R"("adapterAddress":"192.168.1.2","model":"Velmar R-2210-11","mac":"00-20-4A-12-34-56",)"
            R"("foundAt":"169.254.7.9","ip":"192.168.1.20","mask":"255.255.255.0","gateway":"192.168.1.1",)"
            R"("outcome":"delivered","verification":"off"})");
  expectSame(*entryOf(historyLine(entry)), entry);

  // An entry found by broadcast has no MAC id and a foundAt written as null rather than left out.
  // A line feed inside a field must be escaped so the record stays on one line.
  HistoryEntry broadcast = sampleEntry("");
  broadcast.foundAt.reset();
  broadcast.adapterName = "line\nfeed";
  const std::string line = historyLine(broadcast);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(R"("foundAt":null)"), std::string::npos);
  const auto back = entryOf(line);
  ASSERT_TRUE(back);
  expectSame(*back, broadcast);
  EXPECT_FALSE(back->foundAt);

  HistoryEntry badBytes = sampleEntry();
  // A byte that is not UTF-8 is written as the UTF-8 replacement character U+FFFD, so the line
  // still parses.
  badBytes.host = "h\xFF";
  const auto replaced = entryOf(historyLine(badBytes));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->host, "h\xEF\xBF\xBD");

  // Lines written before runs had an id still read, with none.
  const auto old = entryOf(
      R"({"time":"2026-12-17T08:30:00Z","user":"ada","host":"bench","program":"netvell","adapter":"eth1",)"
      R"("adapterAddress":"192.168.1.2","model":"Velmar R-2210-11","mac":"00-20-4A-12-34-56","foundAt":null,)"
      R"("ip":"192.168.1.20","mask":"255.255.255.0","gateway":"192.168.1.1","outcome":"delivered","verification":"off"})");
  // A line with no run key still reads, with an empty run.
  ASSERT_TRUE(old);
  EXPECT_EQ(old->run, "");
  EXPECT_EQ(old->outcome, "delivered");
}

TEST(History, AVerificationIsALineOfItsOwnThatReadsBack) {
  const HistoryVerification verification = sampleVerification("still-at-old-address");
  // A verification line starts with event verification and holds only time, run, MAC id and word.
  // Writing its parse again gives the same line.
  const std::string line = historyLine(verification);
  EXPECT_EQ(line, R"({"event":"verification","time":"2026-12-17T08:31:00Z","run":"20261217T083000Z-3f9a1c",)"
                  R"("mac":"00-20-4A-12-34-56","verification":"still-at-old-address"})");
  const auto back = parseHistoryLine(line);
  ASSERT_TRUE(back && std::holds_alternative<HistoryVerification>(*back));
  EXPECT_EQ(historyLine(std::get<HistoryVerification>(*back)), line);
}

TEST(History, LinesThatAreNoEntryAreNothing) {
  std::string full = historyLine(sampleEntry());
  // Removes one key with its value and the comma after it, so it works only for keys that are not
  // last. For time, it erases the key, its quoted timestamp and the following comma.
  const auto without = [&full](const std::string& key) {
    std::string line = full;
    const std::size_t at = line.find("\"" + key + "\":");
    const std::size_t end = line.find(',', at);
    return line.erase(at, end - at + 1);
  };
  // Each row is a line that must not parse. The cases are: not JSON, a JSON value other than an
  // object, an entry missing time or foundAt, a field of the wrong type, bytes that are not valid
  // UTF-8, an entry carrying an event key, an unknown event, and a verification missing its run or
  // with a numeric word. The counts given to replace are the lengths of the quoted values: 13 for
  // the address, 14 for the ip and 25 for the run id.
  const std::pair<const char*, std::string> rows[] = {
      {"empty", ""},
      {"not JSON", "time=now"},
      {"cut short", full.substr(0, full.size() - 3)},
      {"a list", "[]"},
      {"a text", "\"entry\""},
      {"no time", without("time")},
      {"no foundAt", without("foundAt")},
      {"foundAt a number", std::string(full).replace(full.find("\"169.254.7.9\""), 13, "7")},
      {"ip a number", std::string(full).replace(full.find("\"192.168.1.20\""), 14, "1")},
      {"bad bytes", std::string(full).replace(full.find("bench"), 5, "b\xC0\x80")},
      {"run a number", std::string(full).replace(full.find("\"20261217T083000Z-3f9a1c\""), 25, "7")},
      {"an entry with an event", std::string(full).insert(1, R"("event":"written",)")},
      {"an unknown event", R"({"event":"moved","time":"t","run":"r","mac":"m","verification":"confirmed"})"},
      {"a verification without its run", R"({"event":"verification","time":"t","mac":"m","verification":"off"})"},
      {"a verification's word a number", R"({"event":"verification","time":"t","run":"r","mac":"m","verification":1})"},
  };
  for (const auto& [name, line] : rows) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(parseHistoryLine(line));
  }
  // An unknown key holding nested JSON is inserted just before the closing brace, and the line
  // must still parse.
  full.insert(full.size() - 1, R"(,"later":{"added":[1,2]})");
  EXPECT_TRUE(parseHistoryLine(full)) << "keys of later versions are let through";
  // A verification is no entry to a reader that knows only entries: it is not misread as one.
  EXPECT_FALSE(entryOf(historyLine(sampleVerification("confirmed"))));
}

TEST(History, PathFollowsTheStateFolderRules) {
  struct Row {
    const char* name;
    // Value of XDG_STATE_HOME, or null when it is unset.
    const char* xdg;
    const char* home;
    std::string path;
  };
  const Row rows[] = {
      {"absolute XDG_STATE_HOME", "/var/state", "/home/ada", "/var/state/netvell/history.jsonl"},
      {"relative XDG_STATE_HOME is ignored", "state", "/home/ada", "/home/ada/.local/state/netvell/history.jsonl"},
      {"empty XDG_STATE_HOME is ignored", "", "/home/ada", "/home/ada/.local/state/netvell/history.jsonl"},
      {"unset XDG_STATE_HOME", nullptr, "/home/ada", "/home/ada/.local/state/netvell/history.jsonl"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only an absolute XDG_STATE_HOME is used; otherwise the path falls back to HOME's
    // .local/state. Both cases append netvell/history.jsonl.
    EXPECT_EQ(historyPathFrom(row.xdg, row.home), row.path);
  }
  // Without HOME the account's folder is taken, whatever it is.
  const std::string fromAccount = historyPathFrom(nullptr, nullptr).string();
  // The result depends on the account running the test, so only its ending is checked, and an
  // empty path is accepted.
  EXPECT_TRUE(fromAccount.empty() || fromAccount.ends_with("/.local/state/netvell/history.jsonl")) << fromAccount;
}

TEST(History, AppendingCreatesPrivateFoldersAndFileAndKeepsAnExistingMode) {
  testing::TempFolder temp;
  // Under a umask of 022, plain defaults would give folders 0755 and files 0644, so the 0700 and
  // 0600 below come from the appender. The old mask is restored at the end.
  const mode_t saved = ::umask(022);
  const std::string file = temp.path("state/netvell/history.jsonl");
  EXPECT_EQ(LinuxHistoryFile(file).appendEntries({sampleEntry()}), std::nullopt);
  // A second append adds two more lines to the existing file, one of them with no MAC id.
  EXPECT_EQ(LinuxHistoryFile(file).appendEntries({sampleEntry("00-20-4A-00-00-01"), sampleEntry("")}), std::nullopt);
  EXPECT_EQ(modeOf(temp.path("state")), 0700u);
  EXPECT_EQ(modeOf(temp.path("state/netvell")), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(temp.path()), 0700u) << "a folder already there keeps its mode";

  const HistoryFile read = readHistory(file);
  EXPECT_EQ(read.end, HistoryReadEnd::Read);
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[1].mac, "00-20-4A-00-00-01");
  EXPECT_TRUE(read.badLines.empty());

  // A file already present with mode 0640 keeps that mode after an append.
  temp.write("shared.jsonl", "");
  ::chmod(temp.path("shared.jsonl").c_str(), 0640);
  EXPECT_EQ(LinuxHistoryFile(temp.path("shared.jsonl")).appendEntries({sampleEntry()}), std::nullopt);
  EXPECT_EQ(modeOf(temp.path("shared.jsonl")), 0640u);
  ::umask(saved);
}

TEST(History, FailuresNameThePathAndTheSystemsText) {
  testing::TempFolder temp;
  temp.write("plain", "a file, not a folder");
  // plain is a regular file, so making plain/netvell fails. The message names plain together with
  // the system's Not a directory.
  const auto blocked = LinuxHistoryFile(temp.path("plain/netvell/history.jsonl")).appendEntries({sampleEntry()});
  ASSERT_TRUE(blocked);
  EXPECT_NE(blocked->find(temp.path("plain")), std::string::npos) << *blocked;
  EXPECT_NE(blocked->find("Not a directory"), std::string::npos) << *blocked;

  ::mkdir(temp.path("folder").c_str(), 0700);
  // A folder at the file's own path fails with Is a directory.
  const auto notAFile = LinuxHistoryFile(temp.path("folder")).appendEntries({sampleEntry()});
  ASSERT_TRUE(notAFile);
  EXPECT_NE(notAFile->find("Is a directory"), std::string::npos) << *notAFile;

  // An empty path yields an error string.
  EXPECT_TRUE(LinuxHistoryFile("").appendEntries({sampleEntry()}));

  // Reading a folder fails and names its path. A file that does not exist reads as NoFile, which
  // is kept apart from a failure.
  const HistoryFile unreadable = readHistory(temp.path("folder"));
  EXPECT_EQ(unreadable.end, HistoryReadEnd::Failed);
  EXPECT_NE(unreadable.detail.find(temp.path("folder")), std::string::npos) << unreadable.detail;
  EXPECT_EQ(readHistory(temp.path("none.jsonl")).end, HistoryReadEnd::NoFile);
}

TEST(History, AppendersAtTheSameTimeNeverMixWithinALine) {
  testing::TempFolder temp;
  const std::string file = temp.path("history.jsonl");
  // Four threads each append 50 rounds of two entries, 400 lines in all. The 3000-character
  // adapter name makes the wide line large, so any interleaving of two appends would leave a bad
  // line.
  std::vector<std::jthread> appenders;
  for (int thread = 0; thread < 4; ++thread) {
    appenders.emplace_back([&file, thread] {
      HistoryEntry wide = sampleEntry("00-20-4A-00-00-01");
      wide.adapterName = std::string(3000, 'w');
      HistoryEntry narrow = sampleEntry();
      for (int round = 0; round < 50; ++round) {
        // A run id per thread and round keeps every device-and-run pair unique, so the merge keeps
        // all 400 entries apart.
        wide.run = narrow.run = std::to_string(thread) + "-" + std::to_string(round);  // each device of each run once
        ASSERT_EQ(LinuxHistoryFile(file).appendEntries({wide, narrow}), std::nullopt);
      }
    });
  }
  // Clearing the jthreads joins them, so every append is done before the file is read.
  appenders.clear();
  const HistoryFile read = readHistory(file);
  EXPECT_EQ(read.entries.size(), 400u);
  EXPECT_TRUE(read.badLines.empty());
}

TEST(History, ReadingReportsEachLineThatIsNoEntry) {
  testing::TempFolder temp;
  HistoryEntry withoutRun = sampleEntry();
  withoutRun.run.clear();  // each line an entry of its own
  const std::string line = historyLine(withoutRun);
  // Text lines are: 1 good, 2 garbage, 3 empty, 4 good, and 5 the first 20 characters of a line
  // with no line feed. Counted from one, the bad ones are 2, 3 and 5.
  temp.write("history.jsonl", line + "\n" + "garbage\n" + "\n" + line + "\n" + line.substr(0, 20));
  const HistoryFile read = readHistory(temp.path("history.jsonl"));
  EXPECT_EQ(read.end, HistoryReadEnd::Read);
  EXPECT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.badLines.first, (std::vector<std::size_t>{2, 3, 5}));
  // A bad line is reported as path, line number and the words not a history entry.
  EXPECT_EQ(badHistoryLineText("h.jsonl", 2), "h.jsonl:2: not a history entry");
}

// One entry per device and run, holding the latest verification of its run; entries
// without a run stand alone; a verification with no entry before it is reported, not applied.
TEST(History, VerificationLinesCompleteTheirDevicesEntryOfTheSameRun) {
  HistoryEntry first = sampleEntry("00-20-4A-00-00-01");
  first.verification = "pending";
  HistoryEntry second = sampleEntry("00-20-4A-00-00-02");
  second.verification = "pending";
  HistoryEntry sameDeviceLaterRun = sampleEntry("00-20-4A-00-00-01");
  sameDeviceLaterRun.run = "20261217T090000Z-000001";
  sameDeviceLaterRun.verification = "pending";
  HistoryEntry old = sampleEntry("00-20-4A-00-00-01");
  old.run.clear();
  // In the numbered rows, row 4 sets the first device's verification to not-seen. Row 5 names the
  // same device in another spelling and overwrites it with confirmed. Row 6 is bad. Rows 7 and 9
  // are unmatched, one for a device with no entry and one for having no run. Row 10 completes the
  // later run's entry.
  const std::string text = linesOf({
      historyLine(old),                                                           // 1
      historyLine(first),                                                         // 2
      historyLine(second),                                                        // 3
      historyLine(sampleVerification("not-seen", "00-20-4A-00-00-01")),           // 4
      historyLine(sampleVerification("confirmed", "00:20:4a:00:00:01")),          // 5: later, other spelling
      historyLine(sampleEntry("00-20-4A-00-00-03")).substr(0, 40),                 // 6: cut short, then ended
      historyLine(sampleVerification("confirmed", "00-20-4A-00-00-09")),          // 7: no such device
      historyLine(sameDeviceLaterRun),                                            // 8
      historyLine(sampleVerification("confirmed", "00-20-4A-00-00-02", "")),       // 9: no run
      historyLine(sampleVerification("still-at-old-address", "00-20-4A-00-00-01",
                                     "20261217T090000Z-000001")),                 // 10
  });
  const HistoryFile history = historyFromText(text);
  // Four entries result: the runless one, the two of kRun, and the later run's. The second device
  // stays pending.
  ASSERT_EQ(history.entries.size(), 4u);
  EXPECT_EQ(history.entries[0].run, "");
  EXPECT_EQ(history.entries[0].verification, "off");
  EXPECT_EQ(history.entries[1].mac, "00-20-4A-00-00-01");
  EXPECT_EQ(history.entries[1].verification, "confirmed");
  EXPECT_EQ(history.entries[2].verification, "pending") << "never verified: the program ended first";
  EXPECT_EQ(history.entries[3].run, "20261217T090000Z-000001");
  EXPECT_EQ(history.entries[3].verification, "still-at-old-address");
  EXPECT_EQ(history.badLines.first, (std::vector<std::size_t>{6}));
  EXPECT_EQ(history.unmatchedLines.first, (std::vector<std::size_t>{7, 9}));

  // Merged from pieces of any size, it is the same history: no line depends on where a read ended.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    HistoryMerger merger;
    for (std::size_t at = 0; at < text.size(); at += piece) merger.add(std::string_view(text).substr(at, piece));
    // finish is called on an rvalue, which consumes the merger.
    const HistoryFile pieced = std::move(merger).finish();
    ASSERT_EQ(pieced.entries.size(), history.entries.size());
    for (std::size_t i = 0; i < pieced.entries.size(); ++i) {
      EXPECT_EQ(historyLine(pieced.entries[i]), historyLine(history.entries[i]));
    }
    EXPECT_EQ(pieced.badLines.first, history.badLines.first);
    EXPECT_EQ(pieced.unmatchedLines.first, history.unmatchedLines.first);
  }

  // A verification before its device's line has nothing to complete yet.
  const HistoryFile early = historyFromText(linesOf({historyLine(sampleVerification("confirmed")),
                                                     historyLine(sampleEntry())}));
  ASSERT_EQ(early.entries.size(), 1u);
  EXPECT_EQ(early.entries[0].verification, "off");
  EXPECT_EQ(early.unmatchedLines.first, (std::vector<std::size_t>{1}));
}

// A line longer than any writer makes is a bad line, dropped as it comes, and the lines after
// it read as ever; so does one at the end, cut short.
TEST(History, OverlongLinesAreBadWithoutBeingHeld) {
  const std::string good = historyLine(sampleEntry("00-20-4A-00-00-01"));
  // One character past kLongestHistoryLine, so longer than any writer produces.
  const std::string overlong(kLongestHistoryLine + 1, 'x');
  struct Row {
    const char* name;
    std::string text;
    std::size_t entries;
    std::vector<std::size_t> bad;
  };
  const Row rows[] = {
      {"between good lines", good + "\n" + overlong + "\n" + good + "\n", 1, {2}},
      {"just short enough", std::string(kLongestHistoryLine, 'x') + "\n" + good + "\n", 1, {1}},
      {"at the end, cut short", good + "\n" + overlong, 1, {2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HistoryMerger merger;
    // Pieces of 1000 bytes, so an overlong line arrives over several add calls.
    for (std::size_t at = 0; at < row.text.size(); at += 1000) merger.add(std::string_view(row.text).substr(at, 1000));
    const HistoryFile history = std::move(merger).finish();
    EXPECT_EQ(history.entries.size(), row.entries);
    EXPECT_EQ(history.badLines.first, row.bad);
  }
}

// A history of thousands of bad lines names the first ten and counts the rest.
TEST(History, ManyBadLinesAreNamedTenThenCounted) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "garbage\n";
  text += historyLine(sampleVerification("confirmed", "00-20-4A-00-00-09")) + "\n";
  const HistoryFile history = historyFromText(text);
  EXPECT_EQ(history.badLines.count, 25u);
  EXPECT_EQ(history.badLines.first, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const std::vector<std::string> problems = historyLineProblems("h.jsonl", history);
  // Ten named bad lines, one line counting the other 15, and one for the unmatched verification.
  ASSERT_EQ(problems.size(), 12u);
  EXPECT_EQ(problems[9], "h.jsonl:10: not a history entry");
  EXPECT_EQ(problems[10], "h.jsonl: and 15 more bad lines");
  EXPECT_EQ(problems[11], "h.jsonl:26: a verification with no entry of its device and run before it");
  EXPECT_TRUE(historyLineProblems("h.jsonl", historyFromText("")).empty());
}

// A write cut short (a full disk) leaves a fragment without its line feed; the next append
// starts a line of its own, so the new entry stays whole and the fragment is one bad line.
TEST(History, AppendingAfterAFragmentStartsAFreshLine) {
  testing::TempFolder temp;
  const std::string file = temp.path("history.jsonl");
  // The second line is only the first 50 characters of an entry, with no line feed after it.
  temp.write("history.jsonl", historyLine(sampleEntry("00-20-4A-00-00-01")) + "\n" +
                                  historyLine(sampleEntry("00-20-4A-00-00-02")).substr(0, 50));
  // The verification written next matches this new entry by MAC id and kRun.
  EXPECT_EQ(LinuxHistoryFile(file).appendEntries({sampleEntry("00-20-4A-00-00-03")}), std::nullopt);
  EXPECT_EQ(LinuxHistoryFile(file).appendVerifications({sampleVerification("confirmed", "00-20-4A-00-00-03")}),
            std::nullopt);
  const HistoryFile read = readHistory(file);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[1].mac, "00-20-4A-00-00-03");
  EXPECT_EQ(read.entries[1].verification, "confirmed");
  EXPECT_EQ(read.badLines.first, (std::vector<std::size_t>{2}));
  EXPECT_TRUE(read.unmatchedLines.empty());
  // The verification follows a whole line, so no extra line feed is written and no empty line
  // appears anywhere.
  EXPECT_EQ(temp.read("history.jsonl").find("\n\n"), std::string::npos) << "a whole last line gets no extra line feed";
}

TEST(History, WritabilityIsFoundWithoutWritingAnything) {
  testing::TempFolder temp;
  const std::string file = temp.path("state/netvell/history.jsonl");
  // The check leaves the netvell folder at mode 0700, and the file reads as empty.
  EXPECT_EQ(LinuxHistoryFile(file).checkWritable(), std::nullopt);
  EXPECT_EQ(modeOf(temp.path("state/netvell")), 0700u);
  EXPECT_EQ(temp.read("state/netvell/history.jsonl"), "");

  temp.write("state/netvell/history.jsonl", historyLine(sampleEntry()) + "\n");
  // With an entry already there, the check leaves that entry in place.
  EXPECT_EQ(LinuxHistoryFile(file).checkWritable(), std::nullopt);
  EXPECT_EQ(readHistory(file).entries.size(), 1u);

  // Under a plain file no folder can be made, for root neither.
  temp.write("plain", "a file, not a folder");
  const auto blocked = LinuxHistoryFile(temp.path("plain/netvell/history.jsonl")).checkWritable();
  ASSERT_TRUE(blocked);
  EXPECT_NE(blocked->find("Not a directory"), std::string::npos) << *blocked;
  // An empty path fails the check just as it fails an append.
  EXPECT_TRUE(LinuxHistoryFile("").checkWritable());
}

TEST(History, DevicesAreFoundByAnySpellingOfTheirMacId) {
  // Two spellings of one MAC id, an entry with none, and an entry of another device.
  const std::vector<HistoryEntry> entries = {sampleEntry("00-20-4A-12-34-56"), sampleEntry(""),
                                             sampleEntry("00-20-4A-00-00-01"), sampleEntry("00:20:4a:12:34:56")};
  const auto device = historyOfDevice(entries, {0x00, 0x20, 0x4A, 0x12, 0x34, 0x56});
  // Both spellings match and keep their order in the list; the empty MAC id matches nothing.
  ASSERT_EQ(device.size(), 2u);
  EXPECT_EQ(device[1].mac, "00:20:4a:12:34:56");
}

TEST(History, TextAlignsColumnsAndShowsNothingSafely) {
  HistoryEntry broadcast = sampleEntry("");
  broadcast.foundAt = "255.255.255.255";
  HistoryEntry notFound = sampleEntry();
  notFound.foundAt.reset();
  // A user name that starts with an escape character and a terminal sequence, followed by
  // non-ASCII letters.
  notFound.user = "\x1B[2Jzoë";
  std::ostringstream written;
  writeHistoryText(written, {broadcast, notFound});
  const std::string text = written.str();
  std::vector<std::string> lines;
  // Splits on line feeds; any text after the last one is dropped.
  for (std::size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    lines.push_back(text.substr(begin, end - begin));
  }
  // A heading line plus one line per entry.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 4), "TIME");
  // Every column begins where its heading does.
  for (const char* heading : {"MAC-ID", "FOUND AT", "OUTCOME"}) {
    SCOPED_TRACE(heading);
    const std::size_t column = lines[0].find(heading);
    // Two spaces before each column, and something other than a space at its start, show that the
    // row lines up with its heading.
    EXPECT_EQ(lines[1].substr(column - 2, 2), "  ");
    EXPECT_NE(lines[1][column], ' ');
  }
  // An empty MAC id shows as a dash.
  EXPECT_EQ(lines[1].substr(lines[0].find("MAC-ID"), 2), "- ");
  EXPECT_EQ(lines[1].substr(lines[0].find("FOUND AT"), 16), "255.255.255.255 ");
  // The escape character is written as a question mark, while the rest of the name, ë included,
  // stays as it is.
  EXPECT_NE(lines[2].find("?[2Jzoë  bench"), std::string::npos) << lines[2];
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
}

TEST(History, JsonListsTheEntriesAsTheirLinesHoldThem) {
  const auto json = [](const std::vector<HistoryEntry>& entries) {
    std::ostringstream written;
    writeHistoryJson(written, entries);
    return written.str();
  };
  HistoryEntry notUtf8 = sampleEntry("");
  notUtf8.host = "bench\xff";
  const std::vector<HistoryEntry> entries = {sampleEntry(), notUtf8};
  const std::string text = json(entries);
  // Four spaces before each key: two for the array and two for the object.
  EXPECT_NE(text.find("    \"adapter\": \"eth1\""), std::string::npos) << text;
  // Written an object at a time, it is the array as one dump would write it.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const HistoryEntry& entry : entries) array.push_back(historyObject(entry));
  // Built object by object, the output equals one dump of the whole array with indent 2, non-ASCII
  // left unescaped and invalid UTF-8 replaced, plus a line feed.
  EXPECT_EQ(text, array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
  EXPECT_EQ(json({sampleEntry()}), nlohmann::ordered_json::array({historyObject(sampleEntry())}).dump(2) + "\n");
  // No entries still give an array, written as empty brackets and a line feed.
  EXPECT_EQ(json({}), "[]\n");
}

TEST(History, CommonFieldsAreTheContexts) {
  const auto at = std::chrono::sys_days{std::chrono::December / 17 / 2026} + std::chrono::hours(8) +
                  std::chrono::minutes(30) + std::chrono::milliseconds(999);
  // The 999 milliseconds are dropped, not rounded up to the next second.
  EXPECT_EQ(utcTimeText(at), "2026-12-17T08:30:00Z");
  // historyEntryNow takes user, host and clock from the context, and the program from its second
  // argument.
  const HistoryEntry entry = historyEntryNow({"ada", "bench", [at] { return at; }}, "netvell");
  EXPECT_EQ(entry.program, "netvell");
  EXPECT_EQ(entry.time, "2026-12-17T08:30:00Z");
  EXPECT_EQ(entry.user, "ada");
  EXPECT_EQ(entry.host, "bench");
}

// The system's context always names a user (the account's name, else the uid) and the host.
TEST(History, TheLinuxContextNamesTheUserAndTheHost) {
  const HistoryEntry entry = historyEntryNow(linuxRunContext(), "netvell");
  // 20 characters is the length of a UTC time written as year-month-day, T, hours:minutes:seconds
  // and Z.
  EXPECT_EQ(entry.time.size(), 20u);
  EXPECT_FALSE(entry.user.empty());
  EXPECT_FALSE(entry.host.empty());
}

}  // namespace
}  // namespace netvell::commission
