/*
 * Tests the texts of the find dialog. foundRows folds discovery answers into one row per MAC-ID,
 * in order of first answer, and joins each device's addresses. findOutcomeText words the sentence
 * under the list from the answer count, the count of dropped answers and any failure.
 * severalAnswersWarning and statusLineText build the status line, with the warning above the
 * verification.
 */
#include "frontend/find_texts.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::Discovery;
using commission::FieldResult;

constexpr MacId kFirst{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56};
constexpr MacId kSecond{0x00, 0x20, 0x4A, 0x00, 0x00, 0x02};

TEST(FindTexts, OneRowPerDeviceWithEveryAddressItAnsweredFrom) {
  // The first MAC answers at .20, then another device answers, then the first again at .21; the
  // first MAC's row stays first and lists both addresses joined by "and".
  const Discovery discovery{FieldResult::Done, "", {{kFirst, 0x0A4D0114u}, {kSecond, 0x0A4D0120u}, {kFirst, 0x0A4D0115u}}, 0};
  const std::vector<FoundRow> rows = foundRows(discovery);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].mac, "00-20-4A-12-34-56");
  EXPECT_EQ(rows[0].addresses, "10.77.1.20 and 10.77.1.21");
  EXPECT_EQ(rows[1].mac, "00-20-4A-00-00-02");
  EXPECT_EQ(rows[1].addresses, "10.77.1.32");
}

TEST(FindTexts, TheSentenceBelowTheListFollowsTheAnswers) {
  struct Case {
    Discovery discovery;
    const char* text;
  };
  // Counting goes by distinct MAC-ID, so two answers from one device still read as 1 device. The
  // last field counts answers not kept past the limit, and a failure puts its detail after the
  // colon.
  const Case cases[] = {
      {{FieldResult::Done, "", {}, 0}, "No device answered."},
      {{FieldResult::Done, "", {{kFirst, 1u}, {kFirst, 2u}}, 0}, "1 device answered: press Use to take it."},
      {{FieldResult::Done, "", {{kFirst, 1u}, {kSecond, 2u}}, 0}, "2 devices answered: choose one and press Use."},
      {{FieldResult::Done, "", {{kFirst, 1u}}, 1},
       "1 device answered: press Use to take it. 1 answer beyond 65,536 was not kept; a device that answered late "
       "may be missing."},
      {{FieldResult::Failed, "the adapter is down", {}, 0}, "The discovery query could not be sent: the adapter is down"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(findOutcomeText(row.discovery), row.text);
  }
  EXPECT_EQ(findPromptText(false), "Network-adapter not found!");
}

TEST(FindTexts, StatusLineHoldsTheWarningAboveTheVerification) {
  const std::string warning = severalAnswersWarning({kFirst, "10.77.1.20", {"10.77.1.21"}});
  EXPECT_EQ(warning,
            "Warning: 00-20-4A-12-34-56 answered from 10.77.1.20 and 10.77.1.21; the records go to 10.77.1.20, which "
            "answered first");
  EXPECT_EQ(statusLineText(warning, "00-20-4A-12-34-56 answers at 10.77.1.50"),
            warning + "\n00-20-4A-12-34-56 answers at 10.77.1.50");
  // An empty part adds no newline.
  EXPECT_EQ(statusLineText("", "seen"), "seen");
  EXPECT_EQ(statusLineText(warning, ""), warning);
}

}  // namespace
}  // namespace netvell::frontend
