#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "adapters/adapter_question_box.h"
#include "link/net/address_text.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_user.h"
#include "tests/unit/keyword/temp_folder.h"
#include "tools/cli/named_adapter_question.h"
#include "tools/cli/terminal_assign_dialog.h"
#include "tools/cli/terminal_boxes.h"

namespace netvell::cli {
namespace {

using netvell::testing::FakeErrorText;
using netvell::testing::FakeInterfaceTables;
using netvell::testing::FakeMessageBoxes;
using netvell::testing::pipeHolding;

// Each test gets fresh captured out and err streams. terminal builds a Terminal over them; the
// defaults, fd -1 and not interactive, mean no input can ever be read.
struct Streams {
  std::ostringstream out;
  std::ostringstream err;
  Terminal terminal(int fd = -1, bool interactive = false) { return {out, err, fd, interactive}; }
};

TEST(TerminalBoxesTest, EachKindOfBoxGoesToItsStream) {
  Streams streams;
  // The false here is the --yes flag, so questions would have to be answered from input. A text
  // already ending in a newline gets no second one.
  TerminalMessageBoxes boxes(streams.terminal(), false);
  EXPECT_EQ(boxes.show("Device Not Found!", BoxType::Warning), kIdOk);
  EXPECT_EQ(boxes.show("Network error!\nError broadcasting to the clients\n", BoxType::Warning),
            kIdOk);
  EXPECT_EQ(boxes.show("Settings well done!", BoxType::Information), kIdOk);
  EXPECT_EQ(streams.out.str(), "Settings well done!\n");
  EXPECT_EQ(streams.err.str(),
            "Device Not Found!\nNetwork error!\nError broadcasting to the clients\n");
}

TEST(TerminalBoxesTest, ABoxShowsTheOutsideTextInItNotObeysIt) {
  Streams streams;
  TerminalMessageBoxes boxes(streams.terminal(), true);
  // ESC and BEL inside the question come out written out as text. Because --yes is set, the prompt
  // is printed together with the y answer and its reason.
  EXPECT_EQ(boxes.show("Do you want to use this network-adapter?\n\nLAN\x1b]0;owned\x07 1\n", BoxType::Question),
            kIdYes);
  EXPECT_EQ(streams.err.str(), "Do you want to use this network-adapter?\n\nLAN\\x1b]0;owned\\x07 1\n[y/N] y (--yes)\n");
}

TEST(TerminalBoxesTest, QuestionsAreAnsweredByYesFlagTerminalOrNo) {
  struct Row {
    const char* name;
    bool answerYes;
    bool interactive;
    std::string typed;
    int answer;
    std::string left;  // what a later reader still finds
  };
  // The rows show the answering rules. --yes wins even over a typed n and reads nothing. Without
  // an interactive terminal the answer is No and nothing is read. y or yes in any case means Yes,
  // while n, no or an empty line means No, and only one line is consumed each time. An unclear
  // reply asks again, but after three unclear lines the answer is No and later lines stay unread.
  // End of input means No.
  for (const Row& row : {
           Row{"--yes", true, true, "n\n", kIdYes, "n\n"},
           Row{"no terminal", false, false, "y\n", kIdNo, "y\n"},
           Row{"typed y", false, true, "y\nrest", kIdYes, "rest"},
           Row{"typed YES", false, true, "YES\n", kIdYes, ""},
           Row{"typed no", false, true, "no\n", kIdNo, ""},
           Row{"just Enter", false, true, "\n", kIdNo, ""},
           Row{"asked again", false, true, "maybe\nY\n", kIdYes, ""},
           Row{"never clear", false, true, "a\nb\nc\ny\n", kIdNo, "y\n"},
           Row{"input ended", false, true, "", kIdNo, ""},
       }) {
    SCOPED_TRACE(row.name);
    Streams streams;
    // The pipe's read end already holds the typed text, standing in for the terminal's input.
    const int fd = pipeHolding(row.typed);
    TerminalMessageBoxes boxes(streams.terminal(fd, row.interactive), row.answerYes);
    EXPECT_EQ(boxes.show("Are you sure? ", BoxType::Question), row.answer);
    // rfind with position 0 returning 0 checks that err starts with the question followed by the
    // prompt.
    EXPECT_EQ(streams.err.str().rfind("Are you sure? \n[y/N] ", 0), 0u) << streams.err.str();
    EXPECT_EQ(streams.out.str(), "");
    // Reading up to 64 bytes shows what the box left unread. A failed read returns -1, which is
    // clamped to an empty result.
    std::string left(64, '\0');
    left.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(fd, left.data(), left.size()))));
    EXPECT_EQ(left, row.left);
    ::close(fd);
  }
}

TEST(TerminalBoxesTest, ProgressIsPrintedOnlyWhenAskedFor) {
  std::ostringstream err;
  // Constructed with false, the progress stays silent; with true, each position becomes a
  // "Progress: N%" line on err.
  TerminalProgress(err, false).setPosition(20);
  EXPECT_EQ(err.str(), "");
  TerminalProgress(err, true).setPosition(80);
  EXPECT_EQ(err.str(), "Progress: 80%\n");
}

TEST(NamedAdapterQuestionTest, OnlyTheFriendlyNameNamesAnAdapter) {
  struct Row {
    const char* name;
    OfferedAdapter offered;
    bool named;
  };
  const std::string ip = "10.0.0.1";
  const std::string mask = "255.0.0.0";
  const std::string gateway = "0.0.0.0";
  for (const Row& row : {
           // Only an exact match of the friendly name counts. A differing name, a longer name
           // sharing the prefix, or a description equal to the wanted name all give false.
           // offered() reports whether a matching adapter has been offered.
           Row{"named", {"LAN 2", "Intel adapter", ip, mask, gateway}, true},
           Row{"named, empty description", {"LAN 2", "", ip, mask, gateway}, true},
           Row{"other name", {"LAN 1", "Intel adapter", ip, mask, gateway}, false},
           Row{"name is a prefix", {"LAN 2b", "Intel adapter", ip, mask, gateway}, false},
           Row{"no name, description alike", {std::nullopt, "LAN 2", ip, mask, gateway}, false},
       }) {
    SCOPED_TRACE(row.name);
    NamedAdapterQuestion question("LAN 2");
    EXPECT_EQ(question.offer(row.offered), row.named);
    EXPECT_EQ(question.offered(), row.named);
  }
}

// Three adapters in the address listing; the information listing offers them in another
// order, plus one the address listing does not have.
struct ChoiceTables {
  FakeInterfaceTables tables;
  FakeErrorText errorText;

  // The address listing holds eth0 to eth2, named "LAN 0" to "LAN 2". The information listing
  // orders them eth2, wlan0, eth1, eth0, which is the order the questions come in.
  ChoiceTables() {
    for (const char* name : {"eth0", "eth1", "eth2"}) {
      AdapterAddresses listed;
      listed.adapterName = name;
      // name[3] is the digit after "eth", so eth1 is named "LAN 1".
      listed.friendlyName = std::string("LAN ") + name[3];
      listed.description = std::string("Adapter ") + name;
      tables.addresses.push_back(listed);
    }
    tables.info = {{"eth2", "Adapter eth2", "10.0.2.1", "255.255.255.0", "10.0.2.254"},
                   {"wlan0", "LAN 1", "10.0.9.1", "255.255.255.0", "0.0.0.0"},
                   {"eth1", "Adapter eth1", "10.0.1.1", "255.255.0.0", "0.0.0.0"},
                   {"eth0", "Adapter eth0", "10.0.0.1", "255.0.0.0", "0.0.0.0"}};
  }
};

TEST(NamedAdapterQuestionTest, NamedChoiceGivesWhatTheUserAnsweringWouldGive) {
  for (const char* name : {"LAN 0", "LAN 1", "LAN 2"}) {
    SCOPED_TRACE(name);
    ChoiceTables byName;
    FakeMessageBoxes others;
    AdapterQuestionBox othersQuestion(others);
    std::ostringstream err;
    std::vector<AdapterCandidate> named;
    // The named choice runs over its own fresh tables, so nothing it does can affect the user path
    // it is compared with.
    const int index = chooseAdapterOnTerminal(
        name, named, {byName.tables, byName.errorText, others, othersQuestion}, err);

    // The same choice with a user who says No until the question that names the adapter
    // (wlan0's description reads "LAN 1" but it has no name line, so that one is a No).
    ChoiceTables byUser;
    FakeMessageBoxes user;
    AdapterQuestionBox userQuestion(user);
    const std::string friendly = name;
    // Questions follow the information listing's order. LAN 2 (eth2) is asked first and needs no
    // No. LAN 1 (eth1) comes after eth2 and wlan0, so it needs two. LAN 0 (eth0) comes last and
    // needs three.
    const int questionsBefore = friendly == "LAN 2" ? 0 : friendly == "LAN 1" ? 2 : 3;
    for (int i = 0; i < questionsBefore; ++i) user.answer({kIdNo});
    user.answer({kIdYes});
    std::vector<AdapterCandidate> answered;
    EXPECT_EQ(index,
              ChooseAdapter(answered, {byUser.tables, byUser.errorText, user, userQuestion}));
    ASSERT_GE(index, 0);
    EXPECT_EQ(named[static_cast<std::size_t>(index)].friendlyName, friendly);
    ASSERT_EQ(named.size(), answered.size());
    // Both paths must build the same candidate list in the same order, not merely return the same
    // index.
    for (std::size_t i = 0; i < named.size(); ++i) {
      EXPECT_EQ(named[i].adapterId, answered[i].adapterId);
      EXPECT_EQ(named[i].ipAddress, answered[i].ipAddress);
      EXPECT_EQ(named[i].ipMask, answered[i].ipMask);
      EXPECT_EQ(named[i].gateway, answered[i].gateway);
    }
    // A successful named choice shows no box and writes nothing to err.
    EXPECT_TRUE(others.shown().empty());
    EXPECT_EQ(err.str(), "");
  }
}

TEST(NamedAdapterQuestionTest, UnknownNameEndsTheChoiceWithItsOwnMessage) {
  ChoiceTables tables;
  FakeMessageBoxes others;
  AdapterQuestionBox othersQuestion(others);
  std::ostringstream err;
  std::vector<AdapterCandidate> candidates;
  // An unknown name ends with -1. The usual abort warning is still shown through the boxes, and
  // err gets a line of its own naming the adapter that was asked for.
  EXPECT_EQ(chooseAdapterOnTerminal("LAN 9", candidates,
                                    {tables.tables, tables.errorText, others, othersQuestion}, err),
            -1);
  EXPECT_EQ(others.shown(), (std::vector<FakeMessageBoxes::Shown>{
                                {"Abort: No proper network-adapters found!", BoxType::Warning}}));
  EXPECT_NE(err.str().find("no adapter named 'LAN 9'"), std::string::npos) << err.str();
}

TEST(TerminalAssignDialogTest, FormComesFromTheCommandLine) {
  AssignRequest request;
  request.model = "Velmar K-3330-11";
  request.macOctets = {"00", "20", "4a", "12", "34", "56"};
  // Each address carries its number in host order alongside its text, so 0x0A010203 is 10.1.2.3.
  request.ip = {0x0A010203u, "10.1.2.3"};
  request.mask = {0xFFFFFF00u, "255.255.255.0"};
  request.gateway = {0x0A010201u, "10.1.2.1"};
  ChoiceTables tables;
  FakeMessageBoxes boxes;
  AdapterQuestionBox question(boxes);
  netvell::testing::FakeProgressBar progress;
  std::ostringstream err;
  TerminalAssignDialog dialog(request, {tables.tables, tables.errorText, boxes, question}, progress,
                              err);
  const AssignForm form = dialog.readForm();
  EXPECT_EQ(form.deviceModel, "Velmar K-3330-11");
  // The MAC octets pass through as given, lower case included.
  EXPECT_EQ(form.macOctets, request.macOctets);
  EXPECT_EQ(form.newIp, 0x0A010203u);
  EXPECT_EQ(form.newNetmask, 0xFFFFFF00u);
  EXPECT_EQ(form.newGateway, 0x0A010201u);
  EXPECT_EQ(form.newIpText, "10.1.2.3");
  // setProgress is forwarded unchanged to the progress bar the dialog was given.
  dialog.setProgress(40);
  EXPECT_EQ(progress.positions(), std::vector<int>{40});
}

}  // namespace
}  // namespace netvell::cli
