#include "commission/plan.h"

#include <algorithm>
#include <array>
#include <map>

#include "assign/address_rules.h"
#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/plan_csv.h"
#include "link/mac_text.h"
#include "link/utf8.h"

namespace netvell::commission {

namespace {

using Column = PlanColumn;
constexpr std::size_t kColumnCount = kWrittenPlanColumns;

std::string columnName(Column column) { return std::string(planColumnName(column)); }

// The cell of a written column, of cells that may or may not be const.
template <typename Cells>
auto& cellOf(Cells& cells, Column column) {
  switch (column) {
    case Column::Label: return cells.label;
    case Column::Model: return cells.model;
    case Column::Mac: return cells.mac;
    case Column::Ip: return cells.ip;
    case Column::Mask: return cells.mask;
    case Column::Gateway:
    case Column::FoundAt:
    case Column::Status: break;
  }
  return cells.gateway;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// A cell's text: a quoted field as written between its quotes, a plain one without the spaces
// around it.
std::string cellText(const CsvField& field) {
  return field.quoted ? field.text : std::string(trimmed(field.text));
}

bool isBlank(const CsvRecord& record) {
  return record.fault == CsvFault::None &&
         std::all_of(record.fields.begin(), record.fields.end(), [](const CsvField& field) {
           return !field.quoted && trimmed(field.text).empty();
         });
}

std::string quotedText(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What one row's cells read as, kept beside the row for the checks between rows.
struct ReadRow {
  PlanRow row;
  std::optional<MacId> mac;
  std::optional<std::uint32_t> ip;
  std::optional<std::uint32_t> gateway;
};

Column ruleColumn(AddressField field) {
  switch (field) {
    case AddressField::Ip:
    case AddressField::FirstIp: return Column::Ip;
    case AddressField::Mask: return Column::Mask;
    case AddressField::Gateway: break;
  }
  return Column::Gateway;
}

class RowChecker {
 public:
  explicit RowChecker(std::vector<PlanProblem>& problems) : problems_(problems) {}

  ReadRow check(int line, const PlanCells& cells) {
    line_ = line;
    ReadRow read;
    read.row.line = line;
    read.row.cells = cells;
    bool valid = checkModel(cells.model);
    read.mac = readMac(cells.mac);
    const auto ip = readAddress(Column::Ip, cells.ip);
    const auto mask = readAddress(Column::Mask, cells.mask);
    const auto gateway = readAddress(Column::Gateway, cells.gateway);
    valid = valid && read.mac && ip && mask && gateway;
    read.ip = ip;
    read.gateway = gateway;
    // The rules of the values that could be read; the gateway's need the ip.
    const DeviceAddresses settings{ip.value_or(0), mask.value_or(0), gateway.value_or(0)};
    for (const BrokenRule& broken : brokenRules(settings)) {
      const Column column = ruleColumn(broken.field);
      const bool judged = column == Column::Ip     ? ip.has_value()
                          : column == Column::Mask ? mask.has_value()
                                                   : ip && gateway;
      if (!judged) continue;
      add(column, brokenRuleText(broken, settings));
      valid = false;
    }
    read.row.valid = valid;
    if (valid) {
      read.row.mac = *read.mac;
      read.row.ip = *ip;
      read.row.mask = *mask;
      read.row.gateway = *gateway;
    }
    return read;
  }

 private:
  void add(Column column, std::string text) {
    problems_.push_back({line_, column, std::move(text)});
  }

  bool present(Column column, const std::string& cell) {
    if (!cell.empty()) return true;
    add(column, "the cell is empty");
    return false;
  }

  bool checkModel(const std::string& model) {
    if (!present(Column::Model, model)) return false;
    if (std::find(kDeviceModels.begin(), kDeviceModels.end(), model) != kDeviceModels.end()) {
      return true;
    }
    add(Column::Model, "unknown model " + quotedText(model));
    return false;
  }

  std::optional<MacId> readMac(const std::string& text) {
    if (!present(Column::Mac, text)) return std::nullopt;
    auto mac = parseMacIdValue(text);
    if (!mac) add(Column::Mac, quotedText(text) + " is not a MAC-ID such as 00-20-4A-12-34-56");
    return mac;
  }

  std::optional<std::uint32_t> readAddress(Column column, const std::string& text) {
    if (!present(column, text)) return std::nullopt;
    auto address = readDottedAddress(text);
    if (!address) add(column, quotedText(text) + " is not an address of four numbers from 0 to 255");
    return address;
  }

  std::vector<PlanProblem>& problems_;
  int line_ = 0;
};

// A MAC-ID or an ip on more than one row: each such row names the first other row with it.
template <typename Key>
void checkUnique(std::vector<ReadRow>& rows, std::vector<PlanProblem>& problems,
                 std::optional<Key> ReadRow::*key, Column column, const std::string& what,
                 std::string (*text)(const Key&)) {
  std::map<Key, std::vector<std::size_t>> holders;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (const auto& value = rows[index].*key) holders[*value].push_back(index);
  }
  for (const auto& [value, indices] : holders) {
    if (indices.size() < 2) continue;
    for (const std::size_t index : indices) {
      const std::size_t other = index == indices[0] ? indices[1] : indices[0];
      rows[index].row.valid = false;
      problems.push_back({rows[index].row.line, column,
                          what + " " + text(value) + " is also on line " + std::to_string(rows[other].row.line)});
    }
  }
}

// A row whose ip another row has as its gateway: the device would take the gateway's place.
// Such a row names the first other row with that gateway.
void checkNotAGateway(std::vector<ReadRow>& rows, std::vector<PlanProblem>& problems) {
  std::map<std::uint32_t, std::vector<std::size_t>> holders;  // gateway -> the first two rows with it
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const auto& gateway = rows[index].gateway;
    if (!gateway || *gateway == 0) continue;
    auto& indices = holders[*gateway];
    if (indices.size() < 2) indices.push_back(index);
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const auto& ip = rows[index].ip;
    const auto found = ip ? holders.find(*ip) : holders.end();
    if (found == holders.end()) continue;
    const std::vector<std::size_t>& indices = found->second;
    const std::size_t other = indices[0] != index ? indices[0] : indices.size() > 1 ? indices[1] : index;
    if (other == index) continue;  // its own gateway: a rule of the row itself
    rows[index].row.valid = false;
    problems.push_back({rows[index].row.line, Column::Ip,
                        "address " + dottedAddress(*ip) + " is the gateway on line " + std::to_string(rows[other].row.line)});
  }
}

std::string macText(const MacId& mac) { return macIdText(mac); }
std::string addressText(const std::uint32_t& address) { return dottedAddress(address); }

ParsedPlan finish(std::vector<ReadRow> readRows, std::vector<PlanProblem> problems) {
  checkUnique(readRows, problems, &ReadRow::mac, Column::Mac, "MAC-ID", &macText);
  checkUnique(readRows, problems, &ReadRow::ip, Column::Ip, "address", &addressText);
  checkNotAGateway(readRows, problems);
  ParsedPlan parsed;
  for (auto& read : readRows) parsed.rows.push_back(std::move(read.row));
  if (parsed.rows.empty() && problems.empty()) problems.push_back({0, std::nullopt, "the plan has no rows"});
  std::stable_sort(problems.begin(), problems.end(),
                   [](const PlanProblem& a, const PlanProblem& b) { return a.line < b.line; });
  parsed.problems = std::move(problems);
  return parsed;
}

std::string faultText(CsvFault fault) {
  switch (fault) {
    case CsvFault::TextAfterQuote: return "text after the closing quote of a cell";
    case CsvFault::QuoteInField: return "a quote inside a cell that does not begin with one";
    case CsvFault::UnclosedQuote: return "a quoted cell is not closed before the end of the file";
    case CsvFault::None: break;
  }
  return "";
}

// The line of the first byte of a field that is not UTF-8, or nothing when all of it is.
std::optional<int> invalidUtf8Line(const CsvField& field) {
  const auto bad = firstInvalidUtf8(field.text);
  if (!bad) return std::nullopt;
  return field.line + static_cast<int>(std::count(field.text.begin(), field.text.begin() + static_cast<std::ptrdiff_t>(*bad), '\n'));
}

// What the header says about the rows: the column of each field (nothing for a field of an
// unknown or repeated column) and each field's name as written.
struct Layout {
  std::vector<std::optional<Column>> columns;
  std::vector<std::string> names;

  // A problem of the field at `index`, in the field's column (a column of the plan's, or one
  // it passes over by the name it has; none where the field has no name or no column).
  PlanProblem problemAt(int line, std::size_t index, std::string text) const {
    if (index >= columns.size()) return {line, std::nullopt, std::move(text)};
    if (columns[index]) return {line, *columns[index], std::move(text)};
    return {line, std::nullopt, std::move(text), names[index]};
  }
};

std::optional<Column> knownColumn(const CsvField& field) { return writtenColumnNamed(asciiLower(trimmed(field.text))); }

// The separator a spreadsheet wrote: the one by which the first row that is not blank names
// more of the plan's columns; a comma when neither does better.
char separatorOf(std::string_view text) {
  const auto namedColumns = [text](char separator) {
    CsvReader reader(text, separator);
    std::optional<CsvRecord> header;
    do {
      header = reader.next();
    } while (header && isBlank(*header));
    return header ? std::count_if(header->fields.begin(), header->fields.end(),
                                  [](const CsvField& field) { return knownColumn(field).has_value(); })
                  : 0;
  };
  return namedColumns(';') > namedColumns(',') ? ';' : ',';
}

// The layout, or nothing when the rows cannot be read by it; problems of the header either way,
// and a note for each column that is passed over.
std::optional<Layout> readHeader(const CsvRecord& header, std::vector<PlanProblem>& problems,
                                 std::vector<PlanProblem>& notes) {
  const auto problem = [&](int line, std::optional<Column> column, std::string text) {
    problems.push_back({line, column, std::move(text)});
  };
  if (header.fault != CsvFault::None) {
    problem(header.line, std::nullopt, "the header row cannot be read: " + faultText(header.fault));
    return std::nullopt;
  }
  for (const CsvField& field : header.fields) {
    if (const auto line = invalidUtf8Line(field)) {
      problem(*line, std::nullopt, "the header row is not valid UTF-8");
      return std::nullopt;
    }
  }
  Layout layout;
  std::vector<PlanProblem> twice;
  std::vector<PlanProblem> passedOver;
  std::array<bool, kColumnCount> seen{};
  for (const CsvField& field : header.fields) {
    const std::string name(trimmed(field.text));
    layout.names.push_back(name);
    const std::optional<Column> known = knownColumn(field);
    if (!known) {
      // Spreadsheets carry columns of their own (notes, room); they are no concern of the plan.
      layout.columns.emplace_back();
      passedOver.push_back(
          name.empty() ? PlanProblem{header.line, std::nullopt, "column " + std::to_string(layout.names.size()) +
                                                                    " has no name; its cells are ignored"}
                       : PlanProblem{header.line, std::nullopt, "not a column of a plan; its cells are ignored", name});
      continue;
    }
    const auto index = static_cast<std::size_t>(*known);
    if (seen[index]) {
      layout.columns.emplace_back();
      twice.push_back({header.line, *known, "the column is named twice"});
      continue;
    }
    seen[index] = true;
    layout.columns.emplace_back(*known);
  }
  if (std::none_of(seen.begin(), seen.end(), [](bool column) { return column; })) {
    problem(header.line, std::nullopt, "the first row is not a header: it names none of the columns label, model, mac, ip, mask, gateway");
    return std::nullopt;
  }
  problems.insert(problems.end(), twice.begin(), twice.end());
  notes.insert(notes.end(), passedOver.begin(), passedOver.end());
  bool complete = true;
  for (std::size_t index = 0; index < kColumnCount; ++index) {
    if (!seen[index] && static_cast<Column>(index) != Column::Label) {
      problem(header.line, static_cast<Column>(index), "the header has no such column");
      complete = false;
    }
  }
  if (!complete) return std::nullopt;
  return layout;
}

// One data record read by the layout; a record that cannot be read comes back invalid, with
// its problem, and without being checked further.
ReadRow readRecord(const CsvRecord& record, const Layout& layout, RowChecker& checker,
                   std::vector<PlanProblem>& problems) {
  PlanCells cells;
  for (std::size_t index = 0; index < record.fields.size() && index < layout.columns.size(); ++index) {
    if (const auto column = layout.columns[index]) cellOf(cells, *column) = cellText(record.fields[index]);
  }
  const std::size_t before = problems.size();
  const std::size_t width = record.fields.size();
  const std::string cellCount = std::to_string(width) + (width == 1 ? " cell" : " cells") + " where the header has " +
                                std::to_string(layout.columns.size());
  // Cells that a row leaves out at its end are missing only where a column of the plan needs them.
  const auto missing =
      width < layout.columns.size()
          ? std::find_if(layout.columns.begin() + static_cast<std::ptrdiff_t>(width), layout.columns.end(),
                         [](const std::optional<Column>& column) { return column.has_value(); })
          : layout.columns.end();
  if (record.fault != CsvFault::None) {
    problems.push_back(layout.problemAt(record.line, width - 1, faultText(record.fault)));
  } else if (missing != layout.columns.end()) {
    problems.push_back({record.line, **missing, "the row ends before this column (" + cellCount + ")"});
  } else if (width > layout.columns.size()) {
    problems.push_back({record.line, std::nullopt, cellCount});
  } else {
    for (std::size_t index = 0; index < width; ++index) {
      if (!layout.columns[index]) continue;  // a passed-over column's cell is not read
      if (const auto line = invalidUtf8Line(record.fields[index])) {
        problems.push_back(layout.problemAt(*line, index, "the cell is not valid UTF-8"));
      }
    }
  }
  if (problems.size() == before) return checker.check(record.line, cells);
  ReadRow unread;
  unread.row.line = record.line;
  unread.row.cells = std::move(cells);
  return unread;
}

}  // namespace

ParsedPlan parsePlan(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<CsvRecord> records = readCsvRecords(text, separatorOf(text));
  std::erase_if(records, isBlank);
  std::vector<PlanProblem> problems;
  if (records.empty()) {
    ParsedPlan empty;
    empty.problems.push_back({0, std::nullopt, "the file is empty: it has no header row"});
    return empty;
  }
  std::vector<PlanProblem> notes;
  const auto layout = readHeader(records.front(), problems, notes);
  if (!layout) {
    ParsedPlan unreadable;
    unreadable.problems = std::move(problems);
    return unreadable;
  }
  RowChecker checker(problems);
  std::vector<ReadRow> readRows;
  for (auto record = records.begin() + 1; record != records.end(); ++record) {
    readRows.push_back(readRecord(*record, *layout, checker, problems));
  }
  ParsedPlan parsed = finish(std::move(readRows), std::move(problems));
  parsed.notes = std::move(notes);
  return parsed;
}

ParsedPlan checkPlanRows(const std::vector<WrittenRow>& rows) {
  std::vector<PlanProblem> problems;
  RowChecker checker(problems);
  std::vector<ReadRow> readRows;
  for (const WrittenRow& written : rows) readRows.push_back(checker.check(written.line, written.cells));
  return finish(std::move(readRows), std::move(problems));
}


std::optional<ValidPlan> validPlan(const ParsedPlan& parsed) {
  if (!parsed.problems.empty()) return std::nullopt;
  return ValidPlan(parsed.rows);
}

std::string planProblemColumn(const PlanProblem& problem) {
  return problem.column ? columnName(*problem.column) : problem.otherColumn;
}

std::string planProblemText(const std::string& fileName, const PlanProblem& problem) {
  std::string text = fileName;
  if (problem.line > 0) text += ":" + std::to_string(problem.line);
  text += ": ";
  if (const std::string column = planProblemColumn(problem); !column.empty()) text += "column " + column + ": ";
  return text + problem.text;
}

std::string& writtenCell(PlanCells& cells, PlanColumn column) { return cellOf(cells, column); }

const std::string& writtenCell(const PlanCells& cells, PlanColumn column) { return cellOf(cells, column); }

PlanCells shownCells(const PlanRow& row) {
  if (!row.valid) return row.cells;
  return {row.cells.label, row.cells.model, macIdText(row.mac), dottedAddress(row.ip), dottedAddress(row.mask),
          dottedAddress(row.gateway)};
}

std::string planCsv(const std::vector<PlanRow>& rows) {
  std::vector<std::string> header;
  for (std::size_t index = 0; index < kColumnCount; ++index) header.push_back(columnName(kPlanColumns[index]));
  std::string csv = csvRecord(header);
  for (const PlanRow& row : rows) {
    const PlanCells cells = shownCells(row);
    csv += csvRecord({cells.label, cells.model, cells.mac, cells.ip, cells.mask, cells.gateway});
  }
  return csv;
}

}  // namespace netvell::commission
