/*
 * Checks the plan reader and writer end to end. parsePlan turns CSV text into rows, problems and
 * notes, and validPlan yields a plan only when no problem was found. planCsv writes rows back as
 * text, and checkPlanRows applies the same rules to cells that are already split. Most tests build
 * files from a fixed header plus rows, then compare each problem's line, column and a fragment of
 * its wording. Problems are compared by position, so a change in the order the reader reports them
 * fails these tests even when the same problems are found.
 */
#include "commission/plan.h"

#include <gtest/gtest.h>

namespace netvell::commission {
namespace {

constexpr const char* kHeader = "label,model,mac,ip,mask,gateway\n";

// Builds a row that passes every check except clashes with other rows: a known model, a /24 mask
// and gateway 192.168.1.1. The label goes in raw, so a caller passes it already quoted when it
// holds commas, quotes or line feeds.
std::string rowText(const std::string& mac, const std::string& ip, const std::string& label = "x") {
  return label + ",Velmar R-2210-11," + mac + "," + ip + ",255.255.255.0,192.168.1.1\n";
}

// "line|column|fragment": where a problem is, and a piece of what it says.
struct Expected {
  int line;
  // Compared with planProblemColumn: a plan column's name, the file's own name for a column the
  // plan does not know, or empty when the problem belongs to no column.
  std::string column;
  std::string fragment;
};

// Expects exactly the listed problems, in the same order the reader gives them.
void expectProblems(const ParsedPlan& parsed, const std::vector<Expected>& expected) {
  // Sizes are checked first. On a mismatch every reported problem is printed through
  // planProblemText, so the failure shows what was found. ASSERT returns early, so the loop below
  // never indexes past either vector.
  ASSERT_EQ(parsed.problems.size(), expected.size()) << [&] {
    std::string all;
    for (const auto& problem : parsed.problems) all += planProblemText("plan.csv", problem) + "\n";
    return all;
  }();
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const PlanProblem& problem = parsed.problems[index];
    EXPECT_EQ(problem.line, expected[index].line);
    EXPECT_EQ(planProblemColumn(problem), expected[index].column);
    // Only a fragment must appear, so the wording around it can change without breaking tests.
    EXPECT_NE(problem.text.find(expected[index].fragment), std::string::npos) << problem.text;
  }
}

TEST(Plan, ReadsAValidRowIntoValues) {
  const ParsedPlan parsed = parsePlan(std::string(kHeader) +
                                      "Hall 1,Velmar K-3320-11,00:20:4a:12:34:56,192.168.1.20,255.255.255.0,192.168.1.1\n");
  expectProblems(parsed, {});
  ASSERT_EQ(parsed.rows.size(), 1u);
  const PlanRow& row = parsed.rows[0];
  EXPECT_TRUE(row.valid);
  EXPECT_EQ(row.line, 2);
  EXPECT_EQ(row.cells.label, "Hall 1");
  EXPECT_EQ(row.cells.mac, "00:20:4a:12:34:56");
  // A lower-case MAC-ID with colons reads into the same six bytes as the dash form, while cells
  // keep the text as typed.
  EXPECT_EQ(row.mac, (MacId{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}));
  EXPECT_EQ(row.ip, 0xC0A80114u);
  EXPECT_EQ(row.mask, 0xFFFFFF00u);
  EXPECT_EQ(row.gateway, 0xC0A80101u);
  ASSERT_TRUE(validPlan(parsed));
  EXPECT_EQ(validPlan(parsed)->rows().size(), 1u);
}

TEST(Plan, EachRuleOfARowNamesItsLineAndColumn) {
  struct Row {
    const char* name;
    std::string body;  // after the header
    std::vector<Expected> problems;
  };
  // Shared prefixes let most cases differ only in the cell under test.
  const std::string model = "x,Velmar R-2210-11,";
  const std::string mac = "00-20-4A-00-00-01,";
  const Row rows[] = {
      {"unknown model", "x,Velmar X,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{2, "model", "unknown model \"Velmar X\""}}},
      {"model in another case", "x,velmar r-2210-11,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{2, "model", "unknown model"}}},
      {"empty cells", "x,,,,,\n",
       {{2, "model", "empty"}, {2, "mac", "empty"}, {2, "ip", "empty"}, {2, "mask", "empty"}, {2, "gateway", "empty"}}},
      {"short MAC-ID", model + "00-20-4A-00-00,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{2, "mac", "not a MAC-ID"}}},
      {"twelve digits are no MAC-ID", model + "00204A000001,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{2, "mac", "not a MAC-ID"}}},
      {"three parts", model + mac + "192.168.1,255.255.255.0,192.168.1.1\n", {{2, "ip", "not an address"}}},
      {"part over 255", model + mac + "192.168.1.256,255.255.255.0,192.168.1.1\n", {{2, "ip", "not an address"}}},
      {"junk after", model + mac + "192.168.1.20/24,255.255.255.0,192.168.1.1\n", {{2, "ip", "not an address"}}},
      {"leading zero", model + mac + "192.168.1.020,255.255.255.0,192.168.1.1\n", {{2, "ip", "not an address"}}},
      {"space inside quotes", model + mac + "\" 192.168.1.20\",255.255.255.0,192.168.1.1\n",
       {{2, "ip", "not an address"}}},
      {"mask with a gap", model + mac + "192.168.1.20,255.0.255.0,192.168.1.1\n", {{2, "mask", "without a gap"}}},
      {"mask of nothing", model + mac + "192.168.1.20,0.0.0.0,192.168.1.1\n", {{2, "mask", "/0"}}},
      {"mask of one host", model + mac + "192.168.1.20,255.255.255.255,192.168.1.1\n", {{2, "mask", "/32"}}},
      {"mask of two hosts", model + mac + "192.168.1.20,255.255.255.254,192.168.1.1\n", {{2, "mask", "/31"}}},
      {"gateway elsewhere", model + mac + "192.168.1.20,255.255.255.0,192.168.2.1\n",
       {{2, "gateway", "outside the device's subnet 192.168.1.0/24"}}},
      {"gateway is the device", model + mac + "192.168.1.20,255.255.255.0,192.168.1.20\n",
       {{2, "gateway", "own IP address"}}},
      {"gateway is the broadcast", model + mac + "192.168.1.20,255.255.255.0,192.168.1.255\n",
       {{2, "gateway", "broadcast address"}}},
      {"ip is the network", model + mac + "192.168.1.0,255.255.255.0,192.168.1.1\n",
       {{2, "ip", "network address of 192.168.1.0/24"}}},
      {"ip is the broadcast", model + mac + "10.0.3.255,255.255.252.0,10.0.0.1\n",
       {{2, "ip", "broadcast address of 10.0.0.0/22"}}},
      {"ip multicast", model + mac + "224.0.0.5,255.255.255.0,0.0.0.0\n", {{2, "ip", "224.0.0.5 cannot be given to a device: it is a multicast"}}},
      {"ip reserved", model + mac + "240.0.0.5,255.255.255.0,0.0.0.0\n", {{2, "ip", "240.0.0.0/4"}}},
      {"ip reserved, its subnet's host", model + mac + "255.255.255.1,255.255.255.0,0.0.0.0\n", {{2, "ip", "240.0.0.0/4"}}},
      {"ip zero net", model + mac + "0.0.0.5,255.255.255.0,0.0.0.0\n", {{2, "ip", "0.0.0.0/8"}}},
      {"ip empty", model + mac + "0.0.0.0,255.255.255.0,0.0.0.0\n", {{2, "ip", "is empty (0.0.0.0)"}}},
      {"ip loopback", model + mac + "127.0.0.5,255.0.0.0,0.0.0.0\n", {{2, "ip", "loopback"}}},
      {"gateway multicast in a /1", model + mac + "192.168.1.20,128.0.0.0,224.0.0.1\n", {{2, "gateway", "multicast"}}},
      // What could be read is judged; the gateway only against an ip that could be.
      {"unreadable mask", model + mac + "224.0.0.5,255.255.255.x,10.0.0.1\n",
       {{2, "mask", "not an address"}, {2, "ip", "multicast"}}},
      {"unreadable ip", model + mac + "192.168.1,255.255.255.0,224.0.0.1\n", {{2, "ip", "not an address"}}},
      {"too few cells", "x,Velmar R-2210-11,00-20-4A-00-00-01\n",
       {{2, "ip", "the row ends before this column (3 cells where the header has 6)"}}},
      {"too many cells", model + mac + "192.168.1.20,255.255.255.0,192.168.1.1,extra\n",
       {{2, "", "7 cells where the header has 6"}}},
      {"quote in a plain cell", "x,Velmar R-2210-11,00-20\"4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{2, "mac", "a quote inside a cell"}}},
      {"text after a quoted cell", "x,\"Velmar R-2210-11\"y,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{2, "model", "text after the closing quote"}}},
      {"unclosed quote", "\"x,Velmar R-2210-11\n", {{2, "label", "not closed"}}},
      {"not UTF-8, on the line of the byte", "\"two\nli\xFFnes\",Velmar R-2210-11,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1\n",
       {{3, "label", "not valid UTF-8"}}},
      {"same MAC-ID twice", rowText("00-20-4A-00-00-01", "192.168.1.20") + rowText("00-20-4A-00-00-02", "192.168.1.21") +
                                rowText("00:20:4a:00:00:01", "192.168.1.22"),
       {{2, "mac", "MAC-ID 00-20-4A-00-00-01 is also on line 4"}, {4, "mac", "is also on line 2"}}},
      {"same ip twice", rowText("00-20-4A-00-00-01", "192.168.1.20") + rowText("00-20-4A-00-00-02", "192.168.1.20") +
                            rowText("00-20-4A-00-00-03", "192.168.1.20"),
       {{2, "ip", "address 192.168.1.20 is also on line 3"}, {3, "ip", "also on line 2"}, {4, "ip", "also on line 2"}}},
      {"ip is another row's gateway", rowText("00-20-4A-00-00-01", "192.168.1.20") +
                                          "x,Velmar R-2210-11,00-20-4A-00-00-02,192.168.1.1,255.255.255.0,0.0.0.0\n",
       {{3, "ip", "address 192.168.1.1 is the gateway on line 2"}}},
      {"gateway of a row further down", "x,Velmar R-2210-11,00-20-4A-00-00-01,192.168.1.1,255.255.255.0,0.0.0.0\n" +
                                            rowText("00-20-4A-00-00-02", "192.168.1.20"),
       {{2, "ip", "address 192.168.1.1 is the gateway on line 3"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ParsedPlan parsed = parsePlan(kHeader + row.body);
    expectProblems(parsed, row.problems);
    // A row is invalid exactly when a problem lies within its lines.
    for (std::size_t index = 0; index < parsed.rows.size(); ++index) {
      const int first = parsed.rows[index].line;
      const int next = index + 1 < parsed.rows.size() ? parsed.rows[index + 1].line : 1 << 30;
      // Uses the table's expected problems, not the parsed ones, so each row's valid flag is
      // checked against the table itself.
      const bool named = std::any_of(row.problems.begin(), row.problems.end(),
                                     [&](const Expected& e) { return e.line >= first && e.line < next; });
      EXPECT_EQ(parsed.rows[index].valid, !named) << "line " << first;
    }
    // Each case lists at least one problem, so none may yield a plan.
    EXPECT_FALSE(validPlan(parsed));
  }
}

TEST(Plan, NoGatewayIsAllowed) {
  const ParsedPlan parsed =
      parsePlan(std::string(kHeader) + "x,Velmar R-2210-11,00-20-4A-00-00-01,10.1.2.3,255.0.0.0,0.0.0.0\n");
  expectProblems(parsed, {});
  EXPECT_EQ(parsed.rows.at(0).gateway, 0u);
}

TEST(Plan, TheFileOrItsHeaderSaysWhatIsWrong) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<Expected> problems;
  };
  const std::string row = "x,Velmar R-2210-11,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1\n";
  const Row rows[] = {
      {"empty", "", {{0, "", "empty"}}},
      {"byte-order mark and blank lines only", "\xEF\xBB\xBF\n \r\n,,\n", {{0, "", "empty"}}},
      {"header only", kHeader, {{0, "", "no rows"}}},
      {"no header", row + row, {{1, "", "not a header"}}},
      {"column missing", "label,model,ip,mask,gateway\n", {{1, "mac", "no such column"}}},
      {"column twice", "label,model,mac,ip,mask,gateway,IP\n" + row.substr(0, row.size() - 1) + ",192.168.1.30\n",
       {{1, "ip", "named twice"}}},
      {"header not UTF-8", "label,mo\xC0\x80" "del,mac\n", {{1, "", "not valid UTF-8"}}},
      {"header quoting fault", "\"label\"x,model\n", {{1, "", "cannot be read"}}},
  };
  for (const Row& file : rows) {
    SCOPED_TRACE(file.name);
    const ParsedPlan parsed = parsePlan(file.text);
    expectProblems(parsed, file.problems);
    EXPECT_FALSE(validPlan(parsed));
  }
}

TEST(Plan, ColumnsOfOtherNamesArePassedOverWithANoteAndThePlanStaysValid) {
  const std::string row = "x,Velmar R-2210-11,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,192.168.1.1";
  struct Row {
    const char* name;
    std::string text;
    std::vector<Expected> notes;
  };
  // Unknown and nameless columns give notes, not problems. Their cells are never judged, even when
  // they hold invalid UTF-8 or a row leaves them out.
  const Row rows[] = {
      {"notes and room", "Room,label,model,mac,ip,mask,gateway,notes\n101," + row + ",call \xff first\n",
       {{1, "Room", "not a column of a plan; its cells are ignored"},
        {1, "notes", "not a column of a plan; its cells are ignored"}}},
      {"a column without a name", "label,model,mac,ip,mask,gateway,\n" + row + ",\n",
       {{1, "", "column 7 has no name; its cells are ignored"}}},
      {"a row without the passed-over cells at its end", "label,model,mac,ip,mask,gateway,notes\n" + row + "\n",
       {{1, "notes", "ignored"}}},
  };
  for (const Row& file : rows) {
    SCOPED_TRACE(file.name);
    ParsedPlan parsed = parsePlan(file.text);
    expectProblems(parsed, {});
    ASSERT_TRUE(validPlan(parsed));
    ASSERT_EQ(parsed.rows.size(), 1u);
    EXPECT_EQ(parsed.rows[0].cells.label, "x");
    EXPECT_EQ(parsed.rows[0].ip, 0xC0A80114u);
    // Moves the notes into problems so expectProblems can check them by the same line, column and
    // fragment rules.
    parsed.problems = parsed.notes;
    expectProblems(parsed, file.notes);
  }
  // planProblemText joins the file name, line and column name with colons, and an unknown column
  // appears under the file's own name for it.
  EXPECT_EQ(planProblemText("plan.csv", parsePlan("label,model,mac,ip,mask,gateway,notes\n" + row + "\n").notes.at(0)),
            "plan.csv:1: column notes: not a column of a plan; its cells are ignored");
}

TEST(Plan, SpreadsheetExportsWithSemicolonsAndLoneCrs) {
  const std::string row = "Velmar T-2210-11;00-20-4A-00-00-01;192.168.1.20;255.255.255.0;192.168.1.1";
  struct Row {
    const char* name;
    std::string text;
  };
  // Files separated by semicolons read the same as comma files. A comma stays inside a quoted
  // label, and a lone CR ends a line just as CRLF or LF does. Blank and separator-only lines
  // before the header are skipped.
  const Row rows[] = {
      {"semicolons, CRLF", "model;mac;ip;mask;gateway\r\n" + row + "\r\n"},
      {"semicolons, lone CR, a label with a comma", "label;model;mac;ip;mask;gateway\r\"hall, east\";" + row + "\r"},
      {"semicolons after blank lines", "\n;;\nmodel;mac;ip;mask;gateway\n" + row + "\n"},
      {"commas, lone CR", "model,mac,ip,mask,gateway\rVelmar T-2210-11,00-20-4A-00-00-01,192.168.1.20,255.255.255.0,"
                          "192.168.1.1\r"},
  };
  for (const Row& file : rows) {
    SCOPED_TRACE(file.name);
    const ParsedPlan parsed = parsePlan(file.text);
    expectProblems(parsed, {});
    // No notes: every column here is a plan column, and a missing label column raises nothing.
    EXPECT_TRUE(parsed.notes.empty());
    ASSERT_EQ(parsed.rows.size(), 1u);
    EXPECT_TRUE(parsed.rows[0].valid);
    EXPECT_EQ(parsed.rows[0].gateway, 0xC0A80101u);
  }
  // The quoted label keeps its comma once the quotes are removed. Below, substr(0, 32) takes
  // exactly the comma header with its line feed.
  EXPECT_EQ(parsePlan("label;model;mac;ip;mask;gateway\r\"hall, east\";" + row + "\r").rows.at(0).cells.label,
            "hall, east");
  // Written back, a plan is separated by commas.
  EXPECT_EQ(planCsv(parsePlan("model;mac;ip;mask;gateway\n" + row + "\n").rows).substr(0, 32),
            "label,model,mac,ip,mask,gateway\n");
}

// Header names match in any order, trimmed of spaces and regardless of case. The byte-order mark
// and CRLF are dropped. Cells are trimmed unless the spaces sit inside quotes, as the
// space-inside-quotes case earlier shows.
TEST(Plan, ColumnsInAnyOrderWithMarkCrlfQuotesAndBlankLines) {
  const std::string text =
      "\xEF\xBB\xBF Gateway ,IP,Mask,MAC,Model\r\n"
      "\r\n"
      "192.168.1.1, 192.168.1.20 ,255.255.255.0,00-20-4A-00-00-01,Velmar T-2210-11\r\n"
      "\"192.168.1.1\",\"192.168.1.21\",255.255.255.0,\"00-20-4A-00-00-02\",\"Velmar T-2210-11\"\r\n";
  const ParsedPlan parsed = parsePlan(text);
  expectProblems(parsed, {});
  ASSERT_EQ(parsed.rows.size(), 2u);
  EXPECT_EQ(parsed.rows[0].line, 3);
  EXPECT_EQ(parsed.rows[0].ip, 0xC0A80114u);
  EXPECT_EQ(parsed.rows[0].cells.ip, "192.168.1.20");
  // Without a label column the label is empty, which is not a problem.
  EXPECT_EQ(parsed.rows[0].cells.label, "");
  EXPECT_EQ(parsed.rows[1].line, 4);
  EXPECT_EQ(parsed.rows[1].mac, (MacId{0x00, 0x20, 0x4A, 0x00, 0x00, 0x02}));
}

TEST(Plan, ARowStartsOnItsOwnLineWhenAnEarlierCellSpansLines) {
  const ParsedPlan parsed = parsePlan(std::string(kHeader) + rowText("00-20-4A-00-00-01", "192.168.1.20", "\"two\nlines\"") +
                                      rowText("00-20-4A-00-00-02", "192.168.1.20"));
  // Problems come in line order here: the line-2 row first, then the line-4 row.
  expectProblems(parsed, {{2, "ip", "also on line 4"}, {4, "ip", "also on line 2"}});
  EXPECT_EQ(parsed.rows.at(0).cells.label, "two\nlines");
}

TEST(Plan, CsvOfTheRowsReadsBackToTheSameRows) {
  // Labels holding doubled quotes, a comma and a line feed, spaces inside quotes, and non-ASCII
  // letters must all survive a write and a second read.
  const std::string text = std::string(kHeader) +
                           rowText("00:20:4a:00:00:01", "192.168.1.20", "\"comma, \"\"quote\"\"\nand line\"") +
                           rowText("00-20-4A-00-00-02", "192.168.1.21", "\" spaced \"") +
                           rowText("00-20-4A-00-00-03", "192.168.1.22", "Ünïcödé");
  const ParsedPlan first = parsePlan(text);
  ASSERT_TRUE(validPlan(first));
  const std::string csv = planCsv(first.rows);
  // planCsv writes a MAC-ID given in lower-case colon form in the upper-case dash form.
  EXPECT_NE(csv.find("00-20-4A-00-00-01"), std::string::npos);
  const ParsedPlan second = parsePlan(csv);
  expectProblems(second, {});
  ASSERT_EQ(second.rows.size(), first.rows.size());
  for (std::size_t index = 0; index < first.rows.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(second.rows[index].cells.label, first.rows[index].cells.label);
    EXPECT_EQ(second.rows[index].cells.model, first.rows[index].cells.model);
    EXPECT_EQ(second.rows[index].mac, first.rows[index].mac);
    EXPECT_EQ(second.rows[index].ip, first.rows[index].ip);
    EXPECT_EQ(second.rows[index].mask, first.rows[index].mask);
    EXPECT_EQ(second.rows[index].gateway, first.rows[index].gateway);
  }
  // Writing the reread rows gives the same text, so the written form is stable after one pass.
  EXPECT_EQ(planCsv(second.rows), csv);

  // An invalid row goes out as it was written.
  const ParsedPlan invalid = parsePlan(std::string(kHeader) + "x,Velmar Q,zz,1.2.3,,\n");
  // An invalid row goes out from its cells exactly as typed, with empty cells kept empty, so
  // nothing is lost or guessed.
  EXPECT_EQ(planCsv(invalid.rows), std::string(kHeader) + "x,Velmar Q,zz,1.2.3,,\n");
}

TEST(Plan, CheckingCellsFollowsTheSameRules) {
  const PlanCells good{"a", "Velmar R-2210-11", "00-20-4A-00-00-01", "192.168.1.20", "255.255.255.0", "192.168.1.1"};
  PlanCells duplicate = good;
  duplicate.mac = "00-20-4a-00-00-01";
  duplicate.ip = "192.168.1.21";
  // Line numbers are given by the caller, so clashes name 7 and 9 rather than positions in the
  // list. MAC-IDs clash regardless of letter case.
  const ParsedPlan parsed = checkPlanRows({{7, good}, {9, duplicate}});
  expectProblems(parsed, {{7, "mac", "also on line 9"}, {9, "mac", "also on line 7"}});
  expectProblems(checkPlanRows({{7, good}}), {});
  expectProblems(checkPlanRows({}), {{0, "", "no rows"}});
}

TEST(Plan, ProblemTextsSayFileLineAndColumn) {
  EXPECT_EQ(planProblemText("plan.csv", {4, PlanColumn::Ip, "bad"}), "plan.csv:4: column ip: bad");
  EXPECT_EQ(planProblemText("plan.csv", {4, std::nullopt, "bad"}), "plan.csv:4: bad");
  EXPECT_EQ(planProblemText("plan.csv", {0, std::nullopt, "bad"}), "plan.csv: bad");
}

// Problems carry the column itself, so a front end finds a cell's problems by the column it
// draws; a column that is none of the plan's keeps the file's name for it.
TEST(Plan, ProblemsCarryTheirColumn) {
  std::string row = rowText("00-20-4A-00-00-01", "192.168.1.20");
  row.pop_back();  // its line feed: the row goes on with a cell of room
  const ParsedPlan parsed = parsePlan("label,model,mac,ip,mask,gateway,room\n" + row + ",101\n");
  EXPECT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.notes.size(), 1u);
  EXPECT_EQ(parsed.notes[0].column, std::nullopt);
  EXPECT_EQ(parsed.notes[0].otherColumn, "room");
  // Only one problem: with the IP unreadable, the gateway is not judged against it.
  const ParsedPlan bad = parsePlan(std::string(kHeader) + rowText("00-20-4A-00-00-01", "192.168.1.256"));
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems[0].column, PlanColumn::Ip);
  EXPECT_EQ(bad.problems[0].otherColumn, "");
  // The header names read back to their columns; those a run adds are no file's column.
  for (const PlanColumn column : kPlanColumns) {
    SCOPED_TRACE(std::string(planColumnName(column)));
    EXPECT_EQ(writtenColumnNamed(planColumnName(column)),
              isWrittenColumn(column) ? std::optional<PlanColumn>(column) : std::nullopt);
  }
  // With no rows planCsv still writes the header, so its output always reads back as a plan file.
  EXPECT_EQ(planCsv({}), "label,model,mac,ip,mask,gateway\n");
}

}  // namespace
}  // namespace netvell::commission
