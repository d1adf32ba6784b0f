// Help > Check network… over canned facts and a canned probe: what it lists, how the adapter
// choice narrows it, and that its work runs off the GUI thread and ends with the window.
#include <linux/if.h>
#include <linux/if_arp.h>
#include <netinet/in.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <cstring>
#include <future>

#include "app/network_check_dlg.h"
#include "app/resource_ids.h"
#include "link/net/address_text.h"
#include "netcheck/network_text.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/work_fixture.h"

namespace netvell::testing {
namespace {

using netcheck::NetworkFacts;
using netcheck::SegmentProbeOutcome;
using netcheck::SegmentProbeResult;

// Loopback; eth0 up in 10.0.0.0/24 with a strict reverse-path filter and no default route;
// eth1 down.
NetworkFacts cannedFacts(int eth0ReversePath = 1) {
  NetworkFacts facts;
  // With the all-interfaces value at 0, eth0's own value is the one the findings quote, as in
  // "rp_filter 1", and a refresh with facts_ at 0 turns it into "rp_filter 0".
  facts.reversePath.all = 0;
  facts.portSockets.emplace();
  // The ping group range runs from 0 to 2147483647 and our group 0 lies inside it.
  facts.echo.pingGroups = netcheck::EchoFacts::GroupRange{0, 2147483647};
  facts.echo.ourGroups = {0};
  // Each link adds both its link record and its reverse-path entry, so the two lists stay in the
  // same order; operState is up only when IFF_LOWER_UP is set, which makes lo and eth0 up and eth1
  // down.
  const auto link = [&](std::uint32_t index, const char* name, std::uint32_t flags, std::uint16_t type,
                        std::optional<int> reversePath) {
    LinkRecord record;
    record.index = index;
    record.name = name;
    record.flags = flags;
    record.type = type;
    record.operState = (flags & IFF_LOWER_UP) != 0 ? IF_OPER_UP : IF_OPER_DOWN;
    facts.tables.links.push_back(record);
    facts.reversePath.byInterface.emplace_back(name, reversePath);
  };
  // Adds an IPv4 address with its prefix length to the link with the given index, copying
  // inetAddr's value byte for byte into the record.
  const auto address = [&](std::uint32_t index, const char* text, std::uint8_t length) {
    AddressRecord record{index, length, {}};
    record.address.family = AF_INET;
    const NetAddress value = inetAddr(text);
    std::memcpy(record.address.bytes.data(), &value, sizeof value);
    facts.tables.addresses.push_back(record);
  };
  link(1, "lo", IFF_UP | IFF_LOOPBACK | IFF_LOWER_UP, ARPHRD_LOOPBACK, 0);
  address(1, "127.0.0.1", 8);
  link(2, "eth0", IFF_UP | IFF_BROADCAST | IFF_RUNNING | IFF_LOWER_UP, ARPHRD_ETHER, eth0ReversePath);
  address(2, "10.0.0.5", 24);
  // eth1 has neither IFF_UP nor an address, which is what makes the findings report it as down.
  link(3, "eth1", IFF_BROADCAST, ARPHRD_ETHER, 0);
  return facts;
}

QStringList column(QTableWidget* table, int index) {
  QStringList texts;
  // Reads one column top to bottom as the table shows it, after any narrowing by adapter.
  for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, index)->text();
  return texts;
}

// Runs the network-check window over fake ports, so no test reads the real system or sends
// anything.
class NetworkCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports_.gatherFacts = [this] {
      // The flag is sticky: once any gather runs on the GUI thread it stays true, and each call is
      // counted and builds facts from facts_ at that moment.
      gatheredOnGuiThread_ = gatheredOnGuiThread_ || QThread::currentThread() == qApp->thread();
      ++gatherCount_;
      return cannedFacts(facts_.load());
    };
    // By default a probe fails at once with QueryFailed; tests that probe replace it.
    ports_.probe = [](const std::string& adapter, std::stop_token) {
      return SegmentProbeResult{SegmentProbeOutcome::QueryFailed, adapter, {}, "no probe here", {}, 0, {}};
    };
  }

  NetworkCheckDlg& open() {
    dialog_ = std::make_unique<NetworkCheckDlg>(ports_, nullptr);
    dialog_->show();
    // Facts are gathered away from the GUI thread, so opening waits until the findings table has
    // rows.
    EXPECT_TRUE(waitUntil([&] { return findings()->rowCount() > 0; }));
    return *dialog_;
  }

  template <typename T>
  T* child(const char* name) {
    return dialog_->findChild<T*>(QString::fromLatin1(name));
  }
  QTableWidget* findings() { return child<QTableWidget>("findings"); }
  QComboBox* choice() { return child<QComboBox>("adapterChoice"); }
  QPushButton* probeButton() { return child<QPushButton>("probe"); }

  NetworkCheckPorts ports_;
  // Atomic because the gather function reads it on a worker thread.
  std::atomic<int> facts_{1};  // eth0's reverse-path filter in the next facts
  std::atomic<int> gatherCount_{0};
  std::atomic<bool> gatheredOnGuiThread_{false};
  // Owned here so a test can close and destroy the window at a chosen point.
  std::unique_ptr<NetworkCheckDlg> dialog_;
};

TEST_F(NetworkCheckTest, ListsTheFindingsAndNarrowsThemToTheChosenAdapter) {
  open();
  EXPECT_FALSE(gatheredOnGuiThread_);
  EXPECT_FALSE(dialog_->isModal());
  // lo is not offered as a choice; index 0 stands for all adapters.
  EXPECT_EQ(choice()->count(), 3);
  EXPECT_EQ(choice()->itemText(0), QStringLiteral("All adapters"));
  EXPECT_EQ(choice()->itemText(1), QStringLiteral("eth0"));
  EXPECT_EQ(choice()->itemText(2), QStringLiteral("eth1"));
  EXPECT_FALSE(probeButton()->isEnabled()) << "the probe needs one adapter";

  // Rows are found by their text rather than by position, so the order of findings does not
  // matter; column 0 holds the level, 1 the adapter, 2 the finding and 4 what to do.
  const int strict = static_cast<int>(column(findings(), 2).indexOf(
      QStringLiteral("The reverse-path filter is strict (rp_filter 1).")));
  ASSERT_GE(strict, 0) << column(findings(), 2).join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(findings()->item(strict, 0)->text(), QStringLiteral("warning"));
  EXPECT_FALSE(findings()->item(strict, 0)->icon().isNull());
  EXPECT_EQ(findings()->item(strict, 1)->text(), QStringLiteral("eth0"));
  EXPECT_TRUE(findings()->item(strict, 4)->text().startsWith(QStringLiteral("sudo sysctl net.ipv4.conf.eth0.rp_filter=0")));
  EXPECT_TRUE(column(findings(), 1).contains(QStringLiteral("This computer")));
  const int down = static_cast<int>(column(findings(), 2).indexOf(QStringLiteral("The adapter is down (switched off).")));
  ASSERT_GE(down, 0);
  EXPECT_EQ(findings()->item(down, 0)->text(), QStringLiteral("note")) << "not asked for, a down adapter is a note";
  // The summary must equal the library's summary of the same canned facts with no adapter chosen.
  EXPECT_EQ(child<QLabel>("summary")->text(), QString::fromStdString(netcheck::findingsSummary(netcheck::checkNetwork(cannedFacts(), std::nullopt))));
  EXPECT_TRUE(child<QLabel>("summary")->text().endsWith(QStringLiteral(" findings are ok."))) << "a sentence";

  // Choosing eth1 keeps only eth1's rows and the whole computer's rows, and its down finding
  // becomes a problem listed first.
  choice()->setCurrentIndex(2);  // eth1
  for (const QString& adapter : column(findings(), 1)) {
    EXPECT_TRUE(adapter == QStringLiteral("eth1") || adapter == QStringLiteral("This computer")) << adapter.toStdString();
  }
  EXPECT_EQ(findings()->item(0, 0)->text(), QStringLiteral("problem")) << "asked for, it is a problem";
  EXPECT_FALSE(probeButton()->isEnabled()) << "nothing is sent on an adapter with a problem";

  choice()->setCurrentIndex(1);  // eth0
  EXPECT_TRUE(probeButton()->isEnabled());
  EXPECT_FALSE(column(findings(), 1).contains(QStringLiteral("eth1")));
  // Narrowing filters the findings already gathered, so the gather count stays at one.
  EXPECT_EQ(gatherCount_, 1) << "narrowing reads nothing again";
}

// "What to do" names the command among its words; Copy command and Ctrl+C copy it alone.
TEST_F(NetworkCheckTest, CopyCommandCopiesTheChosenFindingsCommandAlone) {
  open();
  auto* copy = child<QPushButton>("copyCommand");
  const int strict = static_cast<int>(column(findings(), 2).indexOf(
      QStringLiteral("The reverse-path filter is strict (rp_filter 1).")));
  ASSERT_GE(strict, 0);
  // The first row with an empty "what to do" cell is the one that should leave Copy command
  // disabled.
  const int fine = static_cast<int>(column(findings(), 4).indexOf(QString()));
  ASSERT_GE(fine, 0) << "a finding with nothing to do";
  findings()->setCurrentCell(fine, 0);
  EXPECT_FALSE(copy->isEnabled());

  QGuiApplication::clipboard()->clear();
  findings()->setCurrentCell(strict, 0);
  ASSERT_TRUE(copy->isEnabled());
  copy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("sudo sysctl net.ipv4.conf.eth0.rp_filter=0"));
  // The row shows the command followed by " (" and more words, and only the command is copied.
  EXPECT_TRUE(findings()->item(strict, 4)->text().startsWith(QGuiApplication::clipboard()->text() + QStringLiteral(" (")))
      << "what is copied is what the row shows";

  QGuiApplication::clipboard()->clear();
  findings()->setFocus();
  // Ctrl+C on the focused table copies the same command as the button.
  QTest::keySequence(findings(), QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("sudo sysctl net.ipv4.conf.eth0.rp_filter=0"));
}

TEST_F(NetworkCheckTest, RefreshGathersAfreshAndKeepsTheChoice) {
  open();
  choice()->setCurrentIndex(1);
  // The next gather reports eth0's reverse-path filter as 0.
  facts_ = 0;
  QTest::mouseClick(child<QPushButton>("refresh"), Qt::LeftButton);
  // The choice is enabled again only once the refresh has finished, so both conditions are waited
  // for.
  ASSERT_TRUE(waitUntil([&] { return gatherCount_ == 2 && choice()->isEnabled(); }));
  EXPECT_EQ(choice()->currentText(), QStringLiteral("eth0"));
  EXPECT_FALSE(column(findings(), 2).contains(QStringLiteral("The reverse-path filter is strict (rp_filter 1).")));
  EXPECT_TRUE(column(findings(), 2).contains(QStringLiteral("The reverse-path filter is off (rp_filter 0).")));
}

TEST_F(NetworkCheckTest, ProbeAsksOffTheGuiThreadAndListsWhoAnswered) {
  // The probe blocks on this promise until the busy-state checks below have run, so those checks
  // see the probe still in progress.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> onGuiThread{false};
  std::string asked;
  ports_.probe = [&, released](const std::string& adapter, std::stop_token) {
    onGuiThread = QThread::currentThread() == qApp->thread();
    asked = adapter;
    released.wait();
    // The result names eth0 and lists two devices, each with a MAC-ID and an IPv4 address.
    return SegmentProbeResult{SegmentProbeOutcome::Answered,
                              "eth0",
                              "eth0",
                              {},
                              {DeviceEntry{{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, "10.0.0.20"},
                               DeviceEntry{{0x00, 0x20, 0x4A, 0x00, 0x00, 0x02}, "169.254.7.1"}},
                              0,
                              {}};
  };
  open();
  choice()->setCurrentIndex(1);
  QTest::mouseClick(probeButton(), Qt::LeftButton);
  // While a probe runs, the probe button, Refresh and the adapter choice are all disabled.
  EXPECT_FALSE(probeButton()->isEnabled());
  EXPECT_FALSE(child<QPushButton>("refresh")->isEnabled());
  EXPECT_FALSE(choice()->isEnabled());
  release.set_value();

  auto* answers = child<QTableWidget>("answers");
  ASSERT_TRUE(waitUntil([&] { return answers->rowCount() == 2; }));
  EXPECT_FALSE(onGuiThread);
  EXPECT_EQ(asked, "eth0");
  // MAC-IDs are shown as upper-case, dash-separated pairs.
  EXPECT_EQ(column(answers, 0), (QStringList{"00-20-4A-12-34-56", "00-20-4A-00-00-02"}));
  // Whole MAC-IDs, and room for eight answers without scrolling.
  EXPECT_GE(answers->columnWidth(0), answers->fontMetrics().horizontalAdvance(QStringLiteral("00-20-4A-12-34-56")));
  EXPECT_GE(answers->viewport()->height(), 8 * answers->verticalHeader()->defaultSectionSize());
  EXPECT_EQ(column(answers, 1), (QStringList{"10.0.0.20", "169.254.7.1"}));
  EXPECT_EQ(child<QLabel>("probeStatus")->text(), QStringLiteral("2 devices answered the discovery query on eth0."));
  EXPECT_TRUE(probeButton()->isEnabled());
  // Selecting all adapters and the strict row sets up the screenshot to show a finding with its
  // command.
  choice()->setCurrentIndex(0);
  findings()->setCurrentCell(static_cast<int>(column(findings(), 2).indexOf(
                                 QStringLiteral("The reverse-path filter is strict (rp_filter 1)."))),
                             0);
  dialog_->resize(900, 760);
  screenshot(*dialog_, "network-check.png");
}

TEST_F(NetworkCheckTest, ClosingDuringAProbeStopsAndJoinsIt) {
  std::atomic<bool> started{false};
  std::atomic<bool> sawStop{false};
  std::atomic<bool> ended{false};
  ports_.probe = [&](const std::string& adapter, std::stop_token stop) {
    started = true;
    // Bounded: a probe that missed the stop would end the test with a failure, not hang it.
    for (int slice = 0; slice < 500 && !stop.stop_requested(); ++slice) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sawStop = stop.stop_requested();
    ended = true;
    return SegmentProbeResult{SegmentProbeOutcome::Stopped, adapter, {}, {}, {}, 0, {}};
  };
  open();
  choice()->setCurrentIndex(1);
  QTest::mouseClick(probeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return started.load(); }));
  // Closing returns only after the probe has seen the stop and ended, so the flags can be checked
  // at once.
  dialog_->close();
  EXPECT_TRUE(ended) << "closed means joined";
  EXPECT_TRUE(sawStop);
  // Processing events lets any result already queued arrive; a stopped probe must leave the
  // answers table empty.
  QCoreApplication::processEvents();
  EXPECT_EQ(child<QTableWidget>("answers")->rowCount(), 0);
  // Destroying the dialog afterwards must not block or deliver anything more.
  dialog_.reset();  // nothing left to join or to deliver
  QCoreApplication::processEvents();
}

// Uses DialogTest's networkCheck_ ports, which the main window hands to the window it opens.
class NetworkCheckMenu : public DialogTest {};

TEST_F(NetworkCheckMenu, HelpMenuOpensOneNonModalWindowOverThePorts) {
  std::atomic<int> gathered{0};
  networkCheck_.gatherFacts = [&] {
    ++gathered;
    return cannedFacts();
  };
  start();
  // The menu action is found by an object name equal to the decimal resource id.
  QAction* item = dialog().findChild<QAction*>(QString::number(ids::kCheckNetwork));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Check &network…"));
  item->trigger();
  auto* check = dialog().findChild<NetworkCheckDlg*>();
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isVisible());
  EXPECT_FALSE(check->isModal());
  ASSERT_TRUE(waitUntil([&] { return gathered == 1; }));
  item->trigger();
  // A second trigger reuses the open window rather than creating another one.
  EXPECT_EQ(dialog().findChildren<NetworkCheckDlg*>().size(), 1) << "the open window comes to the front";
  EXPECT_TRUE(dialog().isEnabled()) << "the main window stays usable";

  // QPointer becomes null once the window is deleted, so it shows that closing destroys the
  // window.
  QPointer<NetworkCheckDlg> closed(check);
  check->close();
  ASSERT_TRUE(waitUntil([&] { return closed.isNull(); })) << "a closed window goes";
}

}  // namespace
}  // namespace netvell::testing
