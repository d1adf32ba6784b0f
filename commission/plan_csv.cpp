/*
 * Reads and writes CSV records. CsvReader moves one position at_ and one line counter line_
 * forward through the text. next picks readQuoted or readPlain for each field by its first byte,
 * steps over a separator to the next field, and ends the record at a line end, at the end of the
 * text or after a fault. csvField and csvRecord go the other way, writing comma-separated fields
 * that the reader takes back unchanged.
 */
#include "commission/plan_csv.h"

namespace netvell::commission {

namespace {

bool needsQuotes(std::string_view text) {
  // A semicolon is not quoted here, since writers always join with ','.
  if (text.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

}  // namespace

std::optional<CsvRecord> CsvReader::next() {
  if (atEnd()) return std::nullopt;
  CsvRecord record;
  record.line = line_;
  for (;;) {
    CsvField field;
    field.line = line_;
    // A field is quoted only when its very first byte is a quote; ` "a"` is read as plain, meets
    // the quote and gives QuoteInField.
    record.fault = !atEnd() && text_[at_] == '"' ? readQuoted(field) : readPlain(field);
    record.fields.push_back(std::move(field));
    // readQuoted ran to the end of the text, so there is no rest of the line to skip.
    if (record.fault == CsvFault::UnclosedQuote) return record;
    if (record.fault != CsvFault::None) {
      skipRestOfLine();
      return record;
    }
    if (atEnd()) return record;
    if (text_[at_] == separator_) {
      ++at_;
      continue;
    }
    // Neither reader stops anywhere but at a separator, a line end or the end, so this byte is a
    // line end.
    takeLineEnd();
    return record;
  }
}

void CsvReader::takeLineEnd() {
  // Called only when not at the end; CRLF is one line end, and a lone CR or LF is one as well.
  const bool crlf = text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n';
  at_ += crlf ? std::size_t{2} : std::size_t{1};
  ++line_;
}

// After a fault nothing more of the record is read: on to the next line end, past it.
void CsvReader::skipRestOfLine() {
  while (!atEnd() && !atLineEnd()) ++at_;
  if (!atEnd()) takeLineEnd();
}

CsvFault CsvReader::readQuoted(CsvField& field) {
  field.quoted = true;
  ++at_;
  for (;;) {
    if (atEnd()) return CsvFault::UnclosedQuote;
    const char c = text_[at_++];
    if (c == '"') {
      if (atEnd() || text_[at_] != '"') break;
      ++at_;
    } else if (c == '\n' || (c == '\r' && (atEnd() || text_[at_] != '\n'))) {
      ++line_;  // kept in the field as written, counted as the reader counts line ends
    }
    field.text += c;
  }
  // `"ab"c` gives TextAfterQuote with at_ left on c, and next then skips to the line end.
  return atEnd() || text_[at_] == separator_ || atLineEnd() ? CsvFault::None : CsvFault::TextAfterQuote;
}

CsvFault CsvReader::readPlain(CsvField& field) {
  while (!atEnd() && text_[at_] != separator_ && !atLineEnd()) {
    if (text_[at_] == '"') return CsvFault::QuoteInField;
    field.text += text_[at_++];
  }
  return CsvFault::None;
}

std::vector<CsvRecord> readCsvRecords(std::string_view text, char separator) {
  CsvReader reader(text, separator);
  std::vector<CsvRecord> records;
  while (std::optional<CsvRecord> record = reader.next()) records.push_back(std::move(*record));
  return records;
}

// For example a"b is written as "a""b", and " x" is written as " x" inside quotes.
std::string csvField(std::string_view text) {
  if (!needsQuotes(text)) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

std::string csvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t index = 0; index < fields.size(); ++index) {
    if (index > 0) record += ',';
    record += csvField(fields[index]);
  }
  return record + "\n";
}

}  // namespace netvell::commission
