#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commission/plan_column.h"
#include "link/datagrams.h"

namespace netvell::commission {

// A plan: what each device of a segment is to become, one row per device, read from CSV with
// the columns label (optional), model, mac, ip, mask, gateway, found by header name.

// The cells of one row as written in the file, for showing a row that is not valid.
struct PlanCells {
  std::string label;
  std::string model;
  std::string mac;
  std::string ip;
  std::string mask;
  std::string gateway;
};

// The cell of a written column (isWrittenColumn); only those are asked for.
std::string& writtenCell(PlanCells& cells, PlanColumn column);
const std::string& writtenCell(const PlanCells& cells, PlanColumn column);

// One data row. The values are meaningful only when `valid`.
struct PlanRow {
  int line = 0;  // the file's line where the row starts, counting from 1
  PlanCells cells;
  bool valid = false;
  MacId mac{};
  // Addresses as the form gives them: first octet most significant.
  std::uint32_t ip = 0;
  std::uint32_t mask = 0;
  std::uint32_t gateway = 0;
};

// One thing wrong with the file (line 0, no column) or with a row's cell.
struct PlanProblem {
  int line = 0;
  std::optional<PlanColumn> column;  // the offending column; none for the whole row or file
  std::string text;                  // what is wrong, without file, line or column
  // A column that is none of the plan's, by the name the file gives it (column is none).
  std::string otherColumn = {};
};

// The name of the problem's column as files name it ("ip", or a column of the file's own);
// empty for a problem of the whole row or file.
std::string planProblemColumn(const PlanProblem& problem);

struct ParsedPlan {
  std::vector<PlanRow> rows;          // every data row in file order, the invalid ones too
  std::vector<PlanProblem> problems;  // in file order
  // What was passed over without making the plan invalid (a column that is none of the
  // plan's), said like a problem so that people learn of it.
  std::vector<PlanProblem> notes = {};
};

// Reads CSV text (RFC 4180, UTF-8, an optional byte-order mark, a header row). Never throws
// on any input; every problem is a value.
//  - The separator is ',' or ';', whichever splits the header row into more of the plan's
//    column names (',' when neither does better); line ends are LF, CRLF or a lone CR.
//  - Header names are trimmed and compared without regard to case; each of the six columns
//    may be named once. A column of another name, or of none, is passed over with a note.
//  - Spaces and tabs around an unquoted cell are not part of it; inside quotes they are.
//  - A line that is blank, or whose cells are all empty and unquoted, is skipped.
//  - A row whose cells cannot be read (a quoting fault, too few or too many cells, bytes that
//    are not UTF-8) has that one problem, naming the column where there is one; its cells are
//    not checked further.
//  - Addresses are four decimal parts 0 to 255 (readDottedAddress); ip, mask and gateway
//    follow the rules of brokenRules (assign/address_rules.h), each broken rule said by
//    brokenRuleText in its column.
//  - A MAC-ID or an ip on two rows is a problem of each of those rows, naming the other line;
//    so is an ip that is another row's gateway, a problem of the row with that ip.
ParsedPlan parsePlan(std::string_view text);

// One row's cells as written, with the line it came from.
struct WrittenRow {
  int line = 0;
  PlanCells cells;
};

// Checks rows given as cells by every rule of a row and between rows, exactly as parsePlan
// checks the rows of a file: for plans that come from somewhere other than CSV text.
ParsedPlan checkPlanRows(const std::vector<WrittenRow>& rows);

// A plan that passed every rule as a whole; only validPlan makes one, so whatever takes a
// ValidPlan cannot be handed a plan with an invalid row.
class ValidPlan {
 public:
  const std::vector<PlanRow>& rows() const { return rows_; }

 private:
  explicit ValidPlan(std::vector<PlanRow> rows) : rows_(std::move(rows)) {}
  friend std::optional<ValidPlan> validPlan(const ParsedPlan& parsed);
  std::vector<PlanRow> rows_;
};

// The plan when `parsed` has no problem at all (notes allowed), else nothing.
std::optional<ValidPlan> validPlan(const ParsedPlan& parsed);

// What a row shows: a valid row's values written out (the MAC-ID as 00-20-4A-12-34-56, the
// addresses dotted) with its label and model, an invalid row's cells as they were written.
PlanCells shownCells(const PlanRow& row);

// "plan.csv:4: column ip: ..." (no line for a problem of the whole file, no column where none);
// a note reads the same way.
std::string planProblemText(const std::string& fileName, const PlanProblem& problem);

// The CSV of these rows with the header label,model,mac,ip,mask,gateway, MAC-IDs written as
// 00-20-4A-12-34-56, fields quoted where RFC 4180 needs it; reads back to the same rows.
// A valid row is written from its values, an invalid one from its cells as they were.
std::string planCsv(const std::vector<PlanRow>& rows);

}  // namespace netvell::commission
