/*
 * Exercises the plan CSV reader and writer. readCsvRecords splits text into records, each with its
 * line and fault, and each field with its text, quoted flag and starting line. The tests cover
 * quoting, the three kinds of line end, a chosen separator, faults that spoil one record but leave
 * the rest readable, a round trip through csvRecord, and firstInvalidUtf8, which gives the offset
 * of the first byte that breaks UTF-8.
 */
#include "commission/plan_csv.h"

#include <gtest/gtest.h>

#include "link/utf8.h"

namespace netvell::commission {
namespace {

// Drops each field's line and quoted flag, so records compare by text alone.
std::vector<std::string> texts(const CsvRecord& record) {
  std::vector<std::string> fields;
  for (const CsvField& field : record.fields) fields.push_back(field.text);
  return fields;
}

TEST(PlanCsv, QuotedFieldsHoldSeparatorsQuotesAndLineEnds) {
  const auto records = readCsvRecords("a,\"b,\"\"c\"\"\",\r\n\"x\ny\r\nz\",2\n\nlast,\"\"");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(texts(records[0]), (std::vector<std::string>{"a", "b,\"c\"", ""}));
  EXPECT_EQ(records[0].line, 1);
  EXPECT_EQ(texts(records[1]), (std::vector<std::string>{"x\ny\r\nz", "2"}));
  EXPECT_EQ(records[1].line, 2);
  EXPECT_EQ(records[1].fields[1].line, 4);
  EXPECT_EQ(texts(records[2]), (std::vector<std::string>{""}));
  EXPECT_EQ(records[2].line, 5);
  EXPECT_EQ(texts(records[3]), (std::vector<std::string>{"last", ""}));
  EXPECT_TRUE(records[3].fields[1].quoted);
  for (const CsvRecord& record : records) EXPECT_EQ(record.fault, CsvFault::None);
}

TEST(PlanCsv, LoneCrEndsALineAsLfAndCrlfDo) {
  // Old spreadsheet exports end lines with CR alone; the last line needs no line end.
  const auto records = readCsvRecords("a,b\rc,\"x\ry\"\r\nd\n\re");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(texts(records[0]), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texts(records[1]), (std::vector<std::string>{"c", "x\ry"}));
  EXPECT_EQ(records[1].line, 2);
  EXPECT_EQ(texts(records[2]), (std::vector<std::string>{"d"}));
  EXPECT_EQ(records[2].line, 4) << "the CR inside quotes counted as a line end";
  EXPECT_EQ(texts(records[3]), (std::vector<std::string>{""}));
  EXPECT_EQ(texts(records[4]), (std::vector<std::string>{"e"}));
  EXPECT_EQ(records[4].line, 6);
}

TEST(PlanCsv, SemicolonSeparatesWhenAskedAndCommaIsThenText) {
  const auto records = readCsvRecords("label;ip\n\"a;b\";1,5\n", ';');
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(texts(records[0]), (std::vector<std::string>{"label", "ip"}));
  EXPECT_EQ(texts(records[1]), (std::vector<std::string>{"a;b", "1,5"}));
  EXPECT_EQ(records[1].fault, CsvFault::None);
  // With semicolon as the separator, the comma after the closing quote counts as text, so the
  // record gets a fault.
  EXPECT_EQ(readCsvRecords("\"a\",b\n", ';').front().fault, CsvFault::TextAfterQuote);
}

TEST(PlanCsv, FaultsEndTheirRecordOnlyAndReadingGoesOn) {
  struct Row {
    const char* name;
    const char* text;
    CsvFault fault;
  };
  const Row rows[] = {
      {"text after quote", "\"ab\"c,d\nnext", CsvFault::TextAfterQuote},
      {"quote inside plain field", "ab\"c,d\nnext", CsvFault::QuoteInField},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto records = readCsvRecords(row.text);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fault, row.fault);
    EXPECT_EQ(texts(records[1]), (std::vector<std::string>{"next"}));
    EXPECT_EQ(records[1].line, 2);
  }
  // The quote opened on the second line is never closed, so that record takes the rest of the
  // input and keeps the line where it began.
  const auto unclosed = readCsvRecords("a\n\"open,\nstill open");
  ASSERT_EQ(unclosed.size(), 2u);
  EXPECT_EQ(unclosed[1].fault, CsvFault::UnclosedQuote);
  EXPECT_EQ(unclosed[1].line, 2);
}

TEST(PlanCsv, WrittenFieldsReadBackAsTheyWere) {
  const std::vector<std::string> fields = {"plain", "comma,", "quote\"", "line\nend", "cr\r\nlf",
                                           " lead", "trail\t", "", "Ünïcödé"};
  // Only the fields that need quoting are quoted, so the plain first field comes out bare and is
  // followed by the comma.
  const std::string text = csvRecord(fields);
  EXPECT_EQ(text.substr(0, 6), "plain,");
  const auto records = readCsvRecords(text);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(texts(records[0]), fields);
}

TEST(PlanCsv, FindsTheFirstByteThatIsNotUtf8) {
  struct Row {
    const char* name;
    std::string text;
    std::optional<std::size_t> bad;
  };
  const Row rows[] = {
      {"ascii", "plain", std::nullopt},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::nullopt},
      {"highest code point", "\xF4\x8F\xBF\xBF", std::nullopt},
      {"stray continuation", "ab\x80", 2},
      {"overlong two bytes", "a\xC0\x80", 1},
      {"overlong three bytes", "\xE0\x80\xAF", 0},
      {"surrogate", "x\xED\xA0\x80", 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"lead F5", "\xF5\x80\x80\x80", 0},
      {"cut short at the end", "ok\xE2\x82", 2},
      {"continuation missing", "\xC3(", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The expected value is the offset where a valid sequence cannot begin: for a malformed or
    // cut-short sequence, that is its lead byte. It is nullopt when every byte is valid.
    EXPECT_EQ(firstInvalidUtf8(row.text), row.bad);
  }
}

}  // namespace
}  // namespace netvell::commission
