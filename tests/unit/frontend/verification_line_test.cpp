/*
 * Checks the verification line for one device: the waiting text, and the text for each outcome,
 * built from the device's MAC-ID and address and from the outcome's status and detail.
 */
#include "frontend/verification_line.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::RowStatus;

TEST(VerificationLine, SaysWhereTheDeviceAnswersAfterItsRecords) {
  const LookedFor device{{0x00, 0x20, 0x4A, 0x00, 0x10, 0x05}, 0x0A4D0165u, 0x0A4D013Cu, std::chrono::seconds(15)};
  EXPECT_EQ(lookingForText(device), "Looking for 00-20-4A-00-10-05 at 10.77.1.60 …");
  struct Row {
    RowStatus status;
    const char* detail;
    const char* text;
  };
  // The two NotSeen rows differ only in their detail. A plain timeout gets wording of its own,
  // while the longer detail, like the written row's, follows the MAC-ID and a colon unchanged.
  const Row rows[] = {
      {RowStatus::Confirmed, "", "00-20-4A-00-10-05 answers at 10.77.1.60"},
      {RowStatus::StillAtOldAddress, "answered from 10.77.1.101, not from 10.77.1.60",
       "00-20-4A-00-10-05 still answers at its old address 10.77.1.101"},
      {RowStatus::NotSeen, "no answer within 15 s", "00-20-4A-00-10-05 not seen within 15 s"},
      {RowStatus::Written, "not verified: the run was stopped", "00-20-4A-00-10-05: not verified: the run was stopped"},
      {RowStatus::NotSeen,
       "answered from 10.77.1.20 and 10.77.1.60 in one round: more than one host answers for its MAC-ID, so its "
       "answer from 10.77.1.60 confirms nothing",
       "00-20-4A-00-10-05: answered from 10.77.1.20 and 10.77.1.60 in one round: more than one host answers for its "
       "MAC-ID, so its answer from 10.77.1.60 confirms nothing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(verificationLineText(device, {row.status, {}, {}, row.detail}), row.text);
  }
}

}  // namespace
}  // namespace netvell::frontend
