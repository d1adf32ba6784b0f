#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netvell::commission {

// Comma-separated records as RFC 4180 has them, read and written without any meaning attached;
// read also with semicolons and lone CRs, as spreadsheets write them.

struct CsvField {
  std::string text;  // unquoted, "" read as "
  int line = 0;      // the file's line where the field starts, counting from 1
  bool quoted = false;
};

// What makes a record unreadable; the fields read before it are kept.
enum class CsvFault {
  None,
  TextAfterQuote,   // "ab"c: something other than a separator or a line end after a closing quote
  QuoteInField,     // ab"c: a quote inside a field that does not begin with one
  UnclosedQuote,    // the text ends inside a quoted field
};

struct CsvRecord {
  int line = 0;  // the file's line where the record starts
  std::vector<CsvField> fields;
  CsvFault fault = CsvFault::None;
};

// Reads records one at a time from a text. A record ends at LF, CRLF or a lone CR (the line
// end of old spreadsheet exports) outside quotes; fields are split at `separator` (',' or, in
// exports of regions where the comma is the decimal mark, ';'); a quoted field may hold
// separators, quotes written twice and line ends. An empty line gives a record of one empty
// field. After a fault the record ends at the next line end, and reading goes on from there.
// Pure; never throws on any byte string.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text, char separator = ',') : text_(text), separator_(separator) {}

  // The next record; none at the end of the text.
  std::optional<CsvRecord> next();

 private:
  bool atEnd() const { return at_ >= text_.size(); }
  bool atLineEnd() const { return text_[at_] == '\n' || text_[at_] == '\r'; }
  void takeLineEnd();
  void skipRestOfLine();
  CsvFault readQuoted(CsvField& field);
  CsvFault readPlain(CsvField& field);

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;  // only moves forward, as does line_
  int line_ = 1;
};

// Every record of the text, read by a CsvReader.
std::vector<CsvRecord> readCsvRecords(std::string_view text, char separator = ',');

// One field as a writer puts it: quoted when it holds a comma, a quote, CR or LF, or begins or
// ends with a space or a tab (so that a reader that trims keeps it); quotes written twice.
std::string csvField(std::string_view text);

// Fields joined by commas, ended by a line feed (the way of text files here; readers take
// CRLF and LF alike).
std::string csvRecord(const std::vector<std::string>& fields);

}  // namespace netvell::commission
