#include "commission/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "commission/history_fields.h"
#include "commission/history_view.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell::commission {
namespace {

HistoryEntry sampleEntry(std::string mac = "00-20-4A-12-34-56") {
  HistoryEntry entry;
  entry.time = "2026-12-17T08:30:00Z";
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

void expectSame(const HistoryEntry& a, const HistoryEntry& b) { EXPECT_EQ(historyLine(a), historyLine(b)); }

mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(History, ALineReadsBackToItsEntry) {
  const HistoryEntry entry = sampleEntry();
  EXPECT_EQ(historyLine(entry),
            R"({"time":"2026-12-17T08:30:00Z","user":"ada","host":"bench","program":"netvell-cli","adapter":"eth1",)"
            R"("adapterAddress":"192.168.1.2","model":"Velmar R-2210-11","mac":"00-20-4A-12-34-56",)"
            R"("foundAt":"169.254.7.9","ip":"192.168.1.20","mask":"255.255.255.0","gateway":"192.168.1.1",)"
            R"("outcome":"delivered","verification":"off"})");
  expectSame(*parseHistoryLine(historyLine(entry)), entry);

  HistoryEntry broadcast = sampleEntry("");
  broadcast.foundAt.reset();
  broadcast.adapterName = "line\nfeed";
  const std::string line = historyLine(broadcast);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(R"("foundAt":null)"), std::string::npos);
  const auto back = parseHistoryLine(line);
  ASSERT_TRUE(back);
  expectSame(*back, broadcast);
  EXPECT_FALSE(back->foundAt);

  HistoryEntry badBytes = sampleEntry();
  badBytes.host = "h\xFF";
  const auto replaced = parseHistoryLine(historyLine(badBytes));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->host, "h\xEF\xBF\xBD");
}

TEST(History, LinesThatAreNoEntryAreNothing) {
  std::string full = historyLine(sampleEntry());
  const auto without = [&full](const std::string& key) {
    std::string line = full;
    const std::size_t at = line.find("\"" + key + "\":");
    const std::size_t end = line.find(',', at);
    return line.erase(at, end - at + 1);
  };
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
  };
  for (const auto& [name, line] : rows) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(parseHistoryLine(line));
  }
  full.insert(full.size() - 1, R"(,"later":{"added":[1,2]})");
  EXPECT_TRUE(parseHistoryLine(full)) << "keys of later versions are let through";
}

TEST(History, PathFollowsTheStateFolderRules) {
  struct Row {
    const char* name;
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
    EXPECT_EQ(historyPathFrom(row.xdg, row.home), row.path);
  }
  // Without HOME the account's folder is taken, whatever it is.
  const std::string fromAccount = historyPathFrom(nullptr, nullptr).string();
  EXPECT_TRUE(fromAccount.empty() || fromAccount.ends_with("/.local/state/netvell/history.jsonl")) << fromAccount;
}

TEST(History, AppendingCreatesPrivateFoldersAndFileAndKeepsAnExistingMode) {
  testing::TempFolder temp;
  const mode_t saved = ::umask(022);
  const std::string file = temp.path("state/netvell/history.jsonl");
  EXPECT_EQ(appendHistory(file, {sampleEntry()}), std::nullopt);
  EXPECT_EQ(appendHistory(file, {sampleEntry("00-20-4A-00-00-01"), sampleEntry("")}), std::nullopt);
  EXPECT_EQ(modeOf(temp.path("state")), 0700u);
  EXPECT_EQ(modeOf(temp.path("state/netvell")), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(temp.path()), 0700u) << "a folder already there keeps its mode";

  const HistoryFile read = readHistory(file);
  EXPECT_EQ(read.end, HistoryReadEnd::Read);
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[1].mac, "00-20-4A-00-00-01");
  EXPECT_TRUE(read.badLines.empty());

  temp.write("shared.jsonl", "");
  ::chmod(temp.path("shared.jsonl").c_str(), 0640);
  EXPECT_EQ(appendHistory(temp.path("shared.jsonl"), {sampleEntry()}), std::nullopt);
  EXPECT_EQ(modeOf(temp.path("shared.jsonl")), 0640u);
  ::umask(saved);
}

TEST(History, FailuresNameThePathAndTheSystemsText) {
  testing::TempFolder temp;
  temp.write("plain", "a file, not a folder");
  const auto blocked = appendHistory(temp.path("plain/netvell/history.jsonl"), {sampleEntry()});
  ASSERT_TRUE(blocked);
  EXPECT_NE(blocked->find(temp.path("plain")), std::string::npos) << *blocked;
  EXPECT_NE(blocked->find("Not a directory"), std::string::npos) << *blocked;

  ::mkdir(temp.path("folder").c_str(), 0700);
  const auto notAFile = appendHistory(temp.path("folder"), {sampleEntry()});
  ASSERT_TRUE(notAFile);
  EXPECT_NE(notAFile->find("Is a directory"), std::string::npos) << *notAFile;

  EXPECT_TRUE(appendHistory("", {sampleEntry()}));

  const HistoryFile unreadable = readHistory(temp.path("folder"));
  EXPECT_EQ(unreadable.end, HistoryReadEnd::Failed);
  EXPECT_NE(unreadable.detail.find(temp.path("folder")), std::string::npos) << unreadable.detail;
  EXPECT_EQ(readHistory(temp.path("none.jsonl")).end, HistoryReadEnd::NoFile);
}

TEST(History, AppendersAtTheSameTimeNeverMixWithinALine) {
  testing::TempFolder temp;
  const std::string file = temp.path("history.jsonl");
  HistoryEntry wide = sampleEntry();
  wide.adapterName = std::string(3000, 'w');
  std::vector<std::jthread> appenders;
  for (int thread = 0; thread < 4; ++thread) {
    appenders.emplace_back([&file, &wide] {
      for (int round = 0; round < 50; ++round) ASSERT_EQ(appendHistory(file, {wide, sampleEntry()}), std::nullopt);
    });
  }
  appenders.clear();
  const HistoryFile read = readHistory(file);
  EXPECT_EQ(read.entries.size(), 400u);
  EXPECT_TRUE(read.badLines.empty());
}

TEST(History, ReadingReportsEachLineThatIsNoEntry) {
  testing::TempFolder temp;
  const std::string line = historyLine(sampleEntry());
  temp.write("history.jsonl", line + "\n" + "garbage\n" + "\n" + line + "\n" + line.substr(0, 20));
  const HistoryFile read = readHistory(temp.path("history.jsonl"));
  EXPECT_EQ(read.end, HistoryReadEnd::Read);
  EXPECT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.badLines, (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(badHistoryLineText("h.jsonl", 2), "h.jsonl:2: not a history entry");
}

TEST(History, DevicesAreFoundByAnySpellingOfTheirMacId) {
  const std::vector<HistoryEntry> entries = {sampleEntry("00-20-4A-12-34-56"), sampleEntry(""),
                                             sampleEntry("00-20-4A-00-00-01"), sampleEntry("00:20:4a:12:34:56")};
  const auto device = historyOfDevice(entries, {0x00, 0x20, 0x4A, 0x12, 0x34, 0x56});
  ASSERT_EQ(device.size(), 2u);
  EXPECT_EQ(device[1].mac, "00:20:4a:12:34:56");
}

TEST(History, TextAlignsColumnsAndShowsNothingSafely) {
  HistoryEntry broadcast = sampleEntry("");
  broadcast.foundAt = "255.255.255.255";
  HistoryEntry notFound = sampleEntry();
  notFound.foundAt.reset();
  notFound.user = "\x1B[2Jzoë";
  const std::string text = historyText({broadcast, notFound});
  std::vector<std::string> lines;
  for (std::size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    lines.push_back(text.substr(begin, end - begin));
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 4), "TIME");
  // Every column begins where its heading does.
  for (const char* heading : {"MAC-ID", "FOUND AT", "OUTCOME"}) {
    SCOPED_TRACE(heading);
    const std::size_t column = lines[0].find(heading);
    EXPECT_EQ(lines[1].substr(column - 2, 2), "  ");
    EXPECT_NE(lines[1][column], ' ');
  }
  EXPECT_EQ(lines[1].substr(lines[0].find("MAC-ID"), 2), "- ");
  EXPECT_EQ(lines[1].substr(lines[0].find("FOUND AT"), 16), "255.255.255.255 ");
  EXPECT_NE(lines[2].find("?[2Jzoë  bench"), std::string::npos) << lines[2];
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
}

TEST(History, JsonListsTheEntriesAsTheirLinesHoldThem) {
  const std::string json = historyJson({sampleEntry(), sampleEntry("")});
  EXPECT_EQ(json.front(), '[');
  EXPECT_EQ(json.back(), '\n');
  EXPECT_NE(json.find("    \"adapter\": \"eth1\""), std::string::npos) << json;
  EXPECT_EQ(historyJson({}), "[]\n");
}

TEST(History, CommonFieldsAreFilled) {
  EXPECT_EQ(utcTimeText(std::chrono::sys_days{std::chrono::December / 17 / 2026} + std::chrono::hours(8) +
                        std::chrono::minutes(30) + std::chrono::milliseconds(999)),
            "2026-12-17T08:30:00Z");
  const HistoryEntry entry = historyEntryNow("netvell");
  EXPECT_EQ(entry.program, "netvell");
  EXPECT_EQ(entry.time.size(), 20u);
  EXPECT_FALSE(entry.user.empty());
  EXPECT_FALSE(entry.host.empty());
}

}  // namespace
}  // namespace netvell::commission
