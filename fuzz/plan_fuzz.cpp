// The plan reader over arbitrary bytes.
//  - It never throws or crashes, and every problem and note lies on a line of the text (0 for
//    the file).
//  - Rows come in file order, each starting on a line of its own.
//  - A plan is valid exactly when there is no problem, and then every row is valid.
//  - The CSV of a valid plan reads back to a valid plan of the same rows and values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commission/plan.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using netvell::fuzz::check;
  using namespace netvell::commission;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedPlan parsed = parsePlan(text);

  // Lines end at LF, CRLF or a lone CR.
  int lines = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) ++lines;
  }
  for (const auto* said : {&parsed.problems, &parsed.notes}) {
    for (const PlanProblem& problem : *said) {
      check(problem.line >= 0 && problem.line <= lines, "a problem or note lies on a line of the text");
      check(!problem.text.empty(), "a problem or note says what is wrong");
    }
  }
  for (std::size_t index = 1; index < parsed.rows.size(); ++index) {
    check(parsed.rows[index - 1].line < parsed.rows[index].line, "rows come in file order");
  }
  const bool valid = validPlan(parsed).has_value();
  check(valid == parsed.problems.empty(), "valid exactly when there is no problem");
  if (valid) {
    check(std::all_of(parsed.rows.begin(), parsed.rows.end(), [](const PlanRow& row) { return row.valid; }),
          "a valid plan has only valid rows");
  }

  if (!valid) return 0;
  const ParsedPlan again = parsePlan(planCsv(parsed.rows));
  check(validPlan(again).has_value(), "the CSV of a valid plan is a valid plan");
  check(again.rows.size() == parsed.rows.size(), "the CSV of the rows holds as many rows");
  for (std::size_t index = 0; index < parsed.rows.size(); ++index) {
    const PlanRow& before = parsed.rows[index];
    const PlanRow& after = again.rows[index];
    check(after.mac == before.mac && after.ip == before.ip && after.mask == before.mask &&
              after.gateway == before.gateway && after.cells.label == before.cells.label &&
              after.cells.model == before.cells.model,
          "a row reads back to the same values");
  }
  return 0;
}
