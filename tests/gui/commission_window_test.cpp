// The commissioning window over a fake segment: its rows, its cells' problems, its runs on a
// thread of their own, the write confirmation, the history, closing during a run, and the
// main form it feeds.
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/commission_window.h"
#include "app/ip_address_edit.h"
#include "app/plan_table_view.h"
#include "app/resource_ids.h"
#include "assign/adapter_locks.h"
#include "commission/linux_history_file.h"
#include "commission/linux_run_context.h"
#include "link/mac_text.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/gui/commission_fixture.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

using commission::RowStatus;
using Column = commission::PlanColumn;

using namespace commissioning;

// Drives the commissioning window against the segment built by the fixture. Each test first shapes
// segment_ (its devices, hosts, adapter locks, limits and history store), then calls open() to
// build the window, then works through its buttons, plan table and files. It checks the model's
// cells, the status label, and what reached the field, the locks and the history. Tests that read
// results straight after an action use run(); tests that watch a run while it is still going use
// press() and poll with waitUntil. CommissioningMenuTest reaches the same window through the main
// dialog's Program menu and checks that a chosen row lands in the main form.
TEST_F(CommissionWindowTest, OffersTheAdaptersThatCarryTheQuery) {
  // An adapter that is not up is left out of the list even though its addresses are known, so only
  // the fixture's own adapter remains and the count is 1.
  AdapterAddresses down;
  down.adapterName = "eth-down";
  down.friendlyName = "LAN 2";
  segment_.tables.addresses.push_back(down);
  AdapterInfo downInfo{"eth-down", "Unplugged", "10.9.9.9", "255.255.255.0", "0.0.0.0"};
  downInfo.up = false;
  segment_.tables.info.push_back(downInfo);
  open();
  auto* adapters = window_->findChild<QComboBox*>(QStringLiteral("adapter"));
  ASSERT_EQ(adapters->count(), 1);
  // The entry is made of the friendly name, the description and the address in brackets.
  EXPECT_EQ(adapters->itemText(0), QStringLiteral("LAN 1 - Test adapter (10.1.2.3)"));
}

// Six devices are set up but five rows are expected: the silent one never answers, and the one
// that answers twice still gives a single row.
TEST_F(CommissionWindowTest, DiscoverFillsOneRowPerDeviceThatAnswered) {
  segment_.addDevice(1);
  segment_.addDevice(2);
  FakeDeviceField::Device twice;
  twice.address = at(40);
  twice.answersTwice = true;
  segment_.field.addDevice(mac(3), twice);
  FakeDeviceField::Device silent;
  silent.address = at(41);
  silent.silent = true;
  segment_.field.addDevice(mac(4), silent);
  // One MAC answering from two addresses cannot be reached by a record, so its row must become a
  // conflict that names both addresses.
  FakeDeviceField::Device twins;
  twins.address = at(42);
  twins.twinAt = at(43);
  segment_.field.addDevice(mac(5), twins);
  FakeDeviceField::Device unaddressed;  // answers from 0.0.0.0
  segment_.field.addDevice(mac(6), unaddressed);
  open();

  run("discover");
  // The status text is streamed into the failure message so that a wrong count shows what the
  // window reported.
  ASSERT_EQ(window_->model().rowCount(), 5) << status().toStdString();
  // Devices no record may go to are marked as they are listed, with the reason.
  EXPECT_EQ(statuses(), (std::vector<QString>{"", "", "", "conflict", "conflict"}));
  // Row 3 is mac(5), not mac(4): the silent device left no row, so the rows are in the order 1, 2,
  // 3, 5, 6 and row 4 is the device that answered from 0.0.0.0.
  const QString twinsDetail = cellRole(3, Column::Status, Qt::ToolTipRole).toString();
  EXPECT_TRUE(twinsDetail.contains(QStringLiteral("from 10.1.2.42 and 10.1.2.43"))) << twinsDetail.toStdString();
  EXPECT_TRUE(cellRole(4, Column::Status, Qt::ToolTipRole)
                  .toString()
                  .contains(QStringLiteral("0.0.0.0, where no record can reach it")));
  EXPECT_TRUE(status().contains(QStringLiteral("5 devices answered; 2 cannot be written"))) << status().toStdString();
  EXPECT_EQ(cell(0, Column::Mac), QStringLiteral("00-20-4A-00-00-01"));
  EXPECT_EQ(cell(0, Column::FoundAt), QStringLiteral("10.1.2.21"));
  EXPECT_EQ(cell(2, Column::FoundAt), QStringLiteral("10.1.2.40"));
  EXPECT_EQ(cell(0, Column::Model), QString()) << "the model is chosen by the user";
  // An empty required cell is not left blank in its tooltip: it says why it is marked.
  EXPECT_EQ(cellRole(0, Column::Model, Qt::ToolTipRole).toString(), QStringLiteral("the cell is empty"));
  // Discovery only listens; no record may reach any device.
  EXPECT_EQ(segment_.field.records().size(), 0u);

  // A second discovery adds no row for a device already in the table.
  run("discover");
  EXPECT_EQ(window_->model().rowCount(), 5);
  EXPECT_FALSE(segment_.locks.held("eth-test")) << "the adapter is let go after the run";
}

TEST_F(CommissionWindowTest, DiscoverSaysHowManyAnswersTheDeviceTableHadNoRoomFor) {
  segment_.addDevice(1);
  // Each query reports 14464 answers that did not fit. The status keeps the count of rows kept,
  // here 1, as its first figure, then names the lost answers.
  segment_.field.overflowEachQuery(14464);
  open();
  run("discover");
  EXPECT_EQ(window_->model().rowCount(), 1);
  EXPECT_EQ(status(), QStringLiteral("1 devices answered. 14464 answers beyond 65,536 were not kept; a device that "
                                     "answered late may be missing."));
}

TEST_F(CommissionWindowTest, LoadedPlanShowsEachProblemInItsCellAndSavesAsItWasWritten) {
  open();
  // Row 2 repeats row 1's MAC, names an unknown model and has a mask whose ones are not
  // contiguous. Row 3 stops after its ip, giving four cells against six headers.
  const std::string plan = writePlan(
      "label,model,mac,ip,mask,gateway\n"
      "door,Velmar K-3320-11,00-20-4A-00-00-01,10.1.2.50,255.255.255.0,10.1.2.1\n"
      "gate,Velmar Q-1,00-20-4A-00-00-01,10.1.2.51,255.255.0.255,10.1.2.1\n"
      "hall,Velmar K-3320-11,00-20-4A-00-00-03,10.1.2.52\n");
  ASSERT_TRUE(window_->loadPlan(QString::fromStdString(plan)));
  ASSERT_EQ(window_->model().rowCount(), 3);

  EXPECT_FALSE(cellRole(0, Column::Ip, Qt::BackgroundRole).isValid()) << "a good cell is plain";
  EXPECT_TRUE(cellRole(1, Column::Model, Qt::BackgroundRole).isValid());
  EXPECT_EQ(cellRole(1, Column::Model, Qt::ToolTipRole).toString(), QStringLiteral("unknown model \"Velmar Q-1\""));
  EXPECT_TRUE(cellRole(1, Column::Mask, Qt::ToolTipRole).toString().contains(QStringLiteral("without a gap")));
  // A duplicate MAC's tooltip points at the other row that holds it.
  EXPECT_EQ(cellRole(1, Column::Mac, Qt::ToolTipRole).toString(),
            QStringLiteral("MAC-ID 00-20-4A-00-00-01 is also on line 1"));
  // A row the file cut short is said in the window, with the file's line.
  EXPECT_TRUE(status().contains(
      QStringLiteral("plan.csv:4: column mask: the row ends before this column (4 cells where the header has 6)")))
      << status().toStdString();
  EXPECT_FALSE(status().contains(QStringLiteral("unknown model"))) << "said in its cell, not again here";

  // Editing re-checks the plan as a whole: the other row's duplicate goes too.
  ASSERT_TRUE(window_->model().setData(window_->model().cellIndex(1, Column::Mac), QStringLiteral("00-20-4A-00-00-02"), Qt::EditRole));
  EXPECT_FALSE(cellRole(0, Column::Mac, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(cellRole(1, Column::Mac, Qt::BackgroundRole).isValid());

  const QString saved = folder_.filePath(QStringLiteral("saved.csv"));
  ASSERT_TRUE(window_->savePlan(saved));
  std::ifstream in(saved.toStdString());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The unknown model and the gapped mask are written back as they stand: saving keeps invalid
  // cells rather than dropping or correcting them.
  EXPECT_NE(text.find("gate,Velmar Q-1,00-20-4A-00-00-02,10.1.2.51,255.255.0.255,10.1.2.1\n"), std::string::npos) << text;
  // Save plan writes the plan's own CSV: it reads back to the same cells.
  EXPECT_EQ(commission::parsePlan(text).rows.size(), 3u);
}

TEST_F(CommissionWindowTest, APlanFileSaysWhyItCannotBeReadAndWhatItPassesOver) {
  open();
  // Passing the temporary folder itself checks the failure path, which must explain why the file
  // could not be read.
  EXPECT_FALSE(window_->loadPlan(folder_.path()));
  EXPECT_TRUE(status().endsWith(QStringLiteral("cannot be read: it is a folder."))) << status().toStdString();

  // Semicolons as separators and bare carriage returns as line ends are both accepted. The header
  // has no label column and adds an unknown room column.
  ASSERT_TRUE(window_->loadPlan(QString::fromStdString(
      writePlan("model;mac;ip;mask;gateway;room\r"
                "Velmar K-3320-11;00-20-4A-00-00-01;10.1.2.50;255.255.255.0;10.1.2.1;101\r"))));
  // Only the unknown column gets a note of its own; the missing label column draws none.
  EXPECT_EQ(status(), QStringLiteral("1 rows loaded from plan.csv.\n"
                                     "plan.csv:1: column room: not a column of a plan; its cells are ignored"));
  // With room ignored and label absent, the loaded plan has no problems at all.
  EXPECT_TRUE(commission::validPlan(window_->model().plan()));
}

TEST_F(CommissionWindowTest, TheModelCellIsChosenFromTheSevenModels) {
  segment_.addDevice(1);
  open();
  run("discover");
  auto* table = window_->findChild<QTableView*>(QStringLiteral("plan"));
  const QModelIndex model = window_->table().viewIndex(0, Column::Model);
  table->setCurrentIndex(model);
  table->edit(model);
  // The editor is looked for by object name under the table while the cell is open, and exactly
  // seven entries must be offered.
  auto* models = table->findChild<QComboBox*>(QStringLiteral("modelEditor"));
  ASSERT_NE(models, nullptr);
  ASSERT_EQ(models->count(), 7);
  models->setCurrentIndex(models->findText(QString::fromLatin1(kModel)));
  table->setCurrentIndex(window_->table().viewIndex(0, Column::Label));  // leaving the cell commits it
  EXPECT_EQ(cell(0, Column::Model), QString::fromLatin1(kModel));
  // Choosing a known model clears the mark the empty cell carried after discovery.
  EXPECT_FALSE(cellRole(0, Column::Model, Qt::BackgroundRole).isValid());
}

TEST_F(CommissionWindowTest, FillAddressesSkipsEveryAddressInUse) {
  segment_.addDevice(1);  // answers from 10.1.2.21
  segment_.addDevice(2);
  segment_.addDevice(3);
  // A host at .6 answers the probe with no MAC. The probe of .7 fails, and an address that could
  // not be checked is treated as taken.
  segment_.field.addHost(at(6), std::nullopt);
  segment_.field.failProbeOf(at(7));
  open();
  run("discover");
  ASSERT_EQ(window_->model().rowCount(), 3);

  // From the network address on: .0 is the network, .1 the gateway, .3 this computer, .6 a
  // host, .7 could not be checked; .21 to .23 are where the devices answered.
  fill(at(0), at(1));
  std::vector<QString> ips;
  for (int row = 0; row < 3; ++row) ips.push_back(cell(row, Column::Ip));
  // Traced from .0: .2 is the first free address and goes to row 0. .3 is skipped, and .4 and .5
  // go to rows 1 and 2, giving .2, .4 and .5.
  EXPECT_EQ(ips, (std::vector<QString>{"10.1.2.2", "10.1.2.4", "10.1.2.5"})) << status().toStdString();
  EXPECT_EQ(cell(0, Column::Mask), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(cell(0, Column::Gateway), QStringLiteral("10.1.2.1"));
  // Fill also sets the model of each row to kModel, so the rows need no other edit to be valid.
  EXPECT_EQ(cell(0, Column::Model), QString::fromLatin1(kModel));
  EXPECT_TRUE(window_->model().plan().problems.empty());

  // Near the end of the subnet there is no room: nothing is filled.
  fill(at(253), at(1));
  // From .253 only .253 and .254 remain below the broadcast address, two for three rows, so
  // nothing is filled and row 0 keeps .2.
  EXPECT_EQ(cell(0, Column::Ip), QStringLiteral("10.1.2.2"));
  EXPECT_TRUE(status().contains(QStringLiteral("nothing was filled"))) << status().toStdString();
  // Filling only probes; it never writes a record.
  EXPECT_EQ(segment_.field.records().size(), 0u);
}

TEST_F(CommissionWindowTest, FillRefusesAFirstAddressNoDeviceCanHaveBeforeAnythingIsSent) {
  segment_.addDevice(1);
  open();
  run("discover");
  // The query count is taken after discovery, so a single query sent while filling would make the
  // final comparison fail.
  const std::size_t queries = segment_.field.queries();
  struct Row {
    const char* name;
    std::uint32_t first;
    const char* said;
  };
  // Each row pairs a first address with the exact sentence the status must show; the name labels
  // failures through SCOPED_TRACE.
  for (const Row& row : {Row{"empty", 0, "The first address is empty (0.0.0.0): a device needs an address of its own."},
                         Row{"multicast", 0xE0000005,
                             "The first address 224.0.0.5 cannot be given to a device: it is a multicast address."}}) {
    SCOPED_TRACE(row.name);
    fill(row.first, 0);
    EXPECT_EQ(status(), QString::fromLatin1(row.said));
    EXPECT_EQ(cell(0, Column::Ip), QString());
  }
  // No probe and no query went out: the first address is judged before anything touches the
  // network.
  EXPECT_TRUE(segment_.field.probed().empty());
  EXPECT_EQ(segment_.field.queries(), queries);
}

TEST_F(CommissionWindowTest, ACellOfAnAddressNoDeviceCanHoldIsMarkedWithTheRulesSentence) {
  open();
  const std::string plan = writePlan(
      "label,model,mac,ip,mask,gateway\n"
      "door,Velmar K-3320-11,00-20-4A-00-00-01,10.1.2.50,255.255.255.0,10.1.2.1\n");
  ASSERT_TRUE(window_->loadPlan(QString::fromStdString(plan)));
  // The edit is accepted into the cell, and the cell is marked with the full rule sentence rather
  // than left to a bare colour.
  ASSERT_TRUE(window_->model().setData(window_->model().cellIndex(0, Column::Ip), QStringLiteral("240.0.0.5"), Qt::EditRole));
  EXPECT_TRUE(cellRole(0, Column::Ip, Qt::BackgroundRole).isValid());
  EXPECT_EQ(cellRole(0, Column::Ip, Qt::ToolTipRole).toString(),
            QStringLiteral("The IP address 240.0.0.5 cannot be given to a device: it lies in 240.0.0.0/4, which is reserved."));
}

TEST_F(CommissionWindowTest, CheckGivesEveryRowItsStatusAndTheReportCarriesThem) {
  segment_.addDevice(1);
  segment_.addDevice(2);
  // A host with a different MAC already answers at .61, the address planned for the row labelled
  // held, so that row becomes a conflict.
  segment_.field.addHost(at(61), mac(0x99));
  open();
  // The row labelled gone has a MAC that is not on the segment, so it is not found. The row
  // labelled bad asks for .255, the broadcast address of its /24, so it is invalid.
  const std::string plan = writePlan(
      "label,model,mac,ip,mask,gateway\n"
      "ready,Velmar K-3320-11,00-20-4A-00-00-01,10.1.2.60,255.255.255.0,10.1.2.1\n"
      "held,Velmar K-3320-11,00-20-4A-00-00-02,10.1.2.61,255.255.255.0,10.1.2.1\n"
      "gone,Velmar K-3320-11,00-20-4A-00-00-05,10.1.2.62,255.255.255.0,10.1.2.1\n"
      "bad,Velmar K-3320-11,00-20-4A-00-00-06,10.1.2.255,255.255.255.0,10.1.2.1\n");
  ASSERT_TRUE(window_->loadPlan(QString::fromStdString(plan)));
  run("check");

  EXPECT_EQ(statuses(), (std::vector<QString>{"ready", "conflict", "not-found", "invalid"}));
  EXPECT_EQ(cell(0, Column::FoundAt), QStringLiteral("10.1.2.21"));
  // The ready and conflict statuses must be drawn in different colours.
  EXPECT_NE(cellRole(0, Column::Status, Qt::BackgroundRole), cellRole(1, Column::Status, Qt::BackgroundRole));
  EXPECT_EQ(segment_.field.records().size(), 0u) << "a check writes nothing";
  // The progress bar moves one step per row checked, four here.
  EXPECT_EQ(window_->findChild<QProgressBar*>(QStringLiteral("progress"))->value(), 4);

  // exportReport picks the format from the file's extension: JSON here, CSV below.
  const QString json = folder_.filePath(QStringLiteral("report.json"));
  ASSERT_TRUE(window_->exportReport(json));
  std::ifstream in(json.toStdString());
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report.at("adapter"), "LAN 1");
  ASSERT_EQ(report.at("rows").size(), 4u);
  EXPECT_EQ(report.at("rows")[0].at("foundAt"), "10.1.2.21");
  EXPECT_EQ(report.at("rows")[1].at("status"), "conflict");
  // Only the length of the run's id is pinned, not its content.
  EXPECT_EQ(report.at("run").get<std::string>().size(), 23u) << "the check's id";
  EXPECT_EQ(report.at("summary").at("counts").at("ready"), 1);
  const QString csv = folder_.filePath(QStringLiteral("report.csv"));
  ASSERT_TRUE(window_->exportReport(csv));
  std::ifstream csvIn(csv.toStdString());
  std::string header;
  std::getline(csvIn, header);
  // The CSV report keeps the plan's six columns and adds foundAt, status and detail.
  EXPECT_EQ(header, "label,model,mac,ip,mask,gateway,foundAt,status,detail");
}

TEST_F(CommissionWindowTest, AssignAllAsksOnceThenEndsWithConfirmedRowsAndTheirHistory) {
  // The second argument is where each device shows up after writing, .101 to .103, so verification
  // can confirm all three.
  for (std::uint8_t last = 1; last <= 3; ++last) segment_.addDevice(last, at(100 + last));
  open();
  run("discover");
  fill(at(101), at(1));
  int asked = 0;
  // The handler answers the confirmation when it appears and counts how often it was shown, since
  // the test expects a single question for the whole run.
  whenShown<QMessageBox>([&asked](QMessageBox* box) {
    ++asked;
    // The question names the device count, the adapter, the first and last address joined by an en
    // dash, the mask and the gateway.
    EXPECT_EQ(box->text(), QStringLiteral("Write 3 devices on LAN 1: 10.1.2.101 \u2013 10.1.2.103 / 255.255.255.0, gateway 10.1.2.1?"));
    box->button(QMessageBox::Yes)->click();
  });
  press("assignAll");
  // While it runs, nothing else can be started and no cell edited.
  EXPECT_FALSE(window_->findChild<QPushButton*>(QStringLiteral("check"))->isEnabled());
  // Cells stop being editable while a run is in flight, so the plan cannot change under it.
  EXPECT_FALSE(window_->model().flags(window_->model().cellIndex(0, Column::Ip)).testFlag(Qt::ItemIsEditable));
  ASSERT_TRUE(waitUntil([this] { return !window_->isRunning(); }, 15s));

  EXPECT_EQ(asked, 1);
  EXPECT_EQ(statuses(), (std::vector<QString>(3, QStringLiteral("confirmed")))) << status().toStdString();
  // Three devices give six records, two per device.
  EXPECT_EQ(segment_.field.records().size(), 6u);
  EXPECT_TRUE(window_->findChild<QPushButton*>(QStringLiteral("check"))->isEnabled());
  // History holds one entry per device, each with the adapter's name and address as they were
  // during the run.
  const std::vector<commission::HistoryEntry> history = segment_.history();
  ASSERT_EQ(history.size(), 3u);
  for (const commission::HistoryEntry& entry : history) {
    EXPECT_EQ(entry.program, "netvell");
    EXPECT_EQ(entry.adapterName, "LAN 1");
    EXPECT_EQ(entry.adapterAddress, "10.1.2.3");
    EXPECT_EQ(entry.outcome, "written");
    EXPECT_EQ(entry.verification, "confirmed");
  }
  EXPECT_EQ(history[0].mac, "00-20-4A-00-00-01");
  EXPECT_EQ(history[0].foundAt, "10.1.2.21");
  EXPECT_EQ(history[0].ip, "10.1.2.101");
}

TEST_F(CommissionWindowTest, AssignAllWritesNothingWhenNotConfirmedOrThePlanIsInvalid) {
  segment_.addDevice(1);
  open();
  run("discover");
  press("assignAll");  // the model cell is empty
  // An invalid plan is refused before any question or run; the empty model cell is enough to
  // refuse it.
  EXPECT_FALSE(window_->isRunning());
  EXPECT_TRUE(status().contains(QStringLiteral("invalid rows"))) << status().toStdString();

  fill(at(101), at(1));
  // The confirmation is answered No, so the run returns with the row still ready and no history
  // written.
  answerConfirmation(QMessageBox::No);
  run("assignAll");
  EXPECT_EQ(segment_.field.records().size(), 0u);
  EXPECT_EQ(statuses(), (std::vector<QString>{"ready"}));
  EXPECT_TRUE(status().contains(QStringLiteral("nothing was written"))) << status().toStdString();
  EXPECT_TRUE(segment_.history().empty());
}

TEST_F(CommissionWindowTest, AHistoryThatCannotBeWrittenIsSaidBeforeAnythingIsSent) {
  segment_.addDevice(1, at(101));
  // A plain file named blocker sits where a folder on the history path is needed, so the history
  // file cannot be created.
  std::ofstream(segment_.state.filePath(QStringLiteral("blocker")).toStdString()) << "a file, not a folder";
  segment_.historyStore =
      commission::LinuxHistoryFile(segment_.state.filePath(QStringLiteral("blocker/netvell/history.jsonl")).toStdString());
  open();
  run("discover");
  fill(at(101), at(1));
  const std::size_t queries = segment_.field.queries();
  press("assignAll");
  // The history is checked before anything is sent, so a write whose history cannot be kept never
  // starts.
  EXPECT_FALSE(window_->isRunning()) << "nothing started";
  EXPECT_TRUE(status().contains(QStringLiteral("The history cannot be written, so nothing is sent: ")))
      << status().toStdString();
  EXPECT_TRUE(status().contains(QStringLiteral("blocker"))) << status().toStdString();
  // Not even a query went out after the refusal.
  EXPECT_EQ(segment_.field.queries(), queries);
  EXPECT_TRUE(segment_.field.records().empty());
}

TEST_F(CommissionWindowTest, BusyAdapterIsSaidInTheWindow) {
  segment_.addDevice(1);
  // Any user may name a process as they like: its name shows as it is, never as markup.
  segment_.locks.holdElsewhere("eth-test", LockHolder{4242, "<b>x</b>", Account{1001, "alice"}});
  open();
  run("discover");
  // A lock held by another process stops discovery before anything is listed.
  EXPECT_EQ(window_->model().rowCount(), 0);
  EXPECT_TRUE(status().contains(QStringLiteral("is in use by another program: <b>x</b>, process 4242 of user alice. "
                                               "Ask alice to let it finish, or end process 4242")))
      << status().toStdString();
  // The label shows text as plain text, so the process name's tags appear as typed instead of
  // being rendered.
  EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("status"))->textFormat(), Qt::PlainText);
  // The lock is checked before anything is sent, so no query reached the segment.
  EXPECT_EQ(segment_.field.queries(), 0u);
  // After the refusal the buttons are enabled again, so the user can retry.
  EXPECT_TRUE(window_->findChild<QPushButton*>(QStringLiteral("discover"))->isEnabled());
}

TEST_F(CommissionWindowTest, ClosingDuringARunStopsItJoinsItAndKeepsTheWrittenDevicesHistory) {
  // The devices never show up at their new address: verification would take its whole bound.
  segment_.limits.verifyBound = 60s;
  for (std::uint8_t last = 1; last <= 3; ++last) segment_.addDevice(last);
  open();
  run("discover");
  fill(at(101), at(1));
  answerConfirmation(QMessageBox::Yes);
  press("assignAll");
  // All three rows show written while verification is still waiting, which is the moment to close.
  ASSERT_TRUE(waitUntil([this] { return statuses() == std::vector<QString>(3, QStringLiteral("written")); }, 10s));

  // close() returns only after the run has stopped and its thread has been joined, so the lock and
  // history can be checked at once.
  window_->close();
  EXPECT_FALSE(segment_.locks.held("eth-test")) << "the run has ended and let go of the adapter";
  const auto records = segment_.field.records();
  ASSERT_EQ(records.size(), 6u) << "each device got both records";
  const std::vector<commission::HistoryEntry> history = segment_.history();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].outcome, "written");
  // The cut-off verification is recorded as off, unlike confirmed in a run that finished.
  EXPECT_EQ(history[0].verification, "off");

  // Closing while the confirmation is asked declines it: nothing is written.
  FakeSegmentPorts fresh;
  fresh.addDevice(1);
  window_ = std::make_unique<CommissionWindow>(fresh.ports(), nullptr);
  window_->show();
  run("discover");
  fill(at(101), at(1));
  // Closing from inside the question's handler must count as declining it.
  whenShown<QMessageBox>([this](QMessageBox*) { window_->close(); });
  press("assignAll");
  ASSERT_TRUE(waitUntil([this] { return !window_->isRunning(); }, 10s));
  // Declining means the run ends without any record sent.
  EXPECT_TRUE(fresh.field.records().empty());
  window_.reset();  // before `fresh`, which it uses
}

// Not a test of speed: prints how long the GUI thread was kept from its events while 200
// devices were discovered, given addresses, checked, written and verified.
TEST_F(CommissionWindowTest, GuiThreadLongestStallDuringARunIsPrinted) {
  constexpr int kDevices = 200;
  const auto newAddress = [](int last) { return 0x0A010300u | static_cast<std::uint32_t>(last); };  // 10.1.3.last
  for (int last = 1; last <= kDevices; ++last) segment_.addDevice(static_cast<std::uint8_t>(last), newAddress(last));
  open();
  window_->findChild<IpAddressEdit*>(QStringLiteral("fillMask"))->setValue(0xFFFF0000u);
  QElapsedTimer sinceLast;
  qint64 longest = 0;
  // A 1 ms timer ticks on the GUI thread. The largest gap between ticks measures how long that
  // thread's event loop was kept busy.
  QTimer watcher;
  watcher.setInterval(1);
  QObject::connect(&watcher, &QTimer::timeout, [&] { longest = std::max(longest, sinceLast.restart()); });
  const auto measure = [&](const char* what, const std::function<void()>& act) {
    sinceLast.start();
    longest = 0;
    watcher.start();
    act();
    watcher.stop();
    std::cout << "[ measure  ] " << what << " of " << kDevices
              << " devices: longest gap between the GUI thread's timer ticks " << longest << " ms\n";
    // The figure also goes into the test's recorded properties, under a key for each phase.
    RecordProperty(std::string("longestGuiStallMs.") + what, static_cast<int>(longest));
  };
  measure("discover", [&] { run("discover"); });
  measure("fill-addresses", [&] { fill(newAddress(1), at(1)); });
  answerConfirmation(QMessageBox::Yes);
  measure("assign-all", [&] { run("assignAll"); });
  // All 200 devices must end confirmed, so the figures come from a full run.
  EXPECT_EQ(statuses(), (std::vector<QString>(kDevices, QStringLiteral("confirmed")))) << status().toStdString();
}

// The main window's menu opens the commissioning window, whose rows go into the main form.
class CommissioningMenuTest : public DialogTest {
 protected:
  FakeSegmentPorts segment_;
};

TEST_F(CommissioningMenuTest, ProgramMenuOpensTheWindowAndARowGoesIntoTheMainForm) {
  start();
  // The segment is handed to the dialog before the menu item is triggered, since the window is
  // built over these ports.
  dialog().setCommissioning(segment_.ports());
  // After Quit and Advanced Mode, which are found by their places; History… follows it.
  QMenu* program = dialog().findChild<QMenuBar*>()->actions().at(0)->menu();
  // The Program menu has four actions, and the commissioning item is the third, identified by its
  // resource id as object name.
  ASSERT_EQ(program->actions().size(), 4);
  QAction* item = program->actions().at(2);
  EXPECT_EQ(item->objectName(), QString::number(ids::kCommissioning));
  item->trigger();
  CommissionWindow* window = nullptr;
  for (QWidget* child : dialog().findChildren<QWidget*>()) {
    // The commissioning window is found among the dialog's children by its type.
    if (auto* found = dynamic_cast<CommissionWindow*>(child); found != nullptr) window = found;
  }
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  QTemporaryDir folder;
  const QString plan = folder.filePath(QStringLiteral("plan.csv"));
  // The MACs are written in lower case with dashes and in upper case with colons; both must reach
  // the form in one normalized form.
  std::ofstream(plan.toStdString()) << "label,model,mac,ip,mask,gateway\n"
                                       "door,Velmar T-2210-11,00-20-4a-12-34-56,10.1.2.50,255.255.255.0,10.1.2.1\n"
                                       "gate,Velmar Z-2210-15,00:20:4A:AB:CD:EF,10.1.2.51,255.255.255.0,10.1.2.1\n";
  ASSERT_TRUE(window->loadPlan(plan));
  auto* table = window->findChild<QTableView*>(QStringLiteral("plan"));
  const QRect second = table->visualRect(window->table().viewIndex(1, Column::Label));
  ASSERT_TRUE(second.isValid());
  // A click selects the second row and a double-click sends it into the main form.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second.center());

  const auto octets = [this] {
    QStringList texts;
    // The six octet edits have consecutive ids starting at kMacOctet1.
    for (int i = 0; i < 6; ++i) texts << control<QLineEdit>(ids::kMacOctet1 + i)->text();
    return texts.join(QLatin1Char('-'));
  };
  // The double-clicked row's MAC shows upper case with dashes, and its model is chosen in the
  // device list.
  EXPECT_EQ(octets(), QStringLiteral("00-20-4A-AB-CD-EF")) << window->findChild<QLabel*>(QStringLiteral("status"))->text().toStdString();
  EXPECT_EQ(control<QComboBox>(ids::kDeviceList)->currentText(), QStringLiteral("Velmar Z-2210-15"));

  table->selectRow(0);
  // The button sends the selected row, replacing what the double-click put there.
  window->findChild<QPushButton*>(QStringLiteral("useInMainForm"))->click();
  EXPECT_EQ(octets(), QStringLiteral("00-20-4A-12-34-56")) << window->findChild<QLabel*>(QStringLiteral("status"))->text().toStdString();
  EXPECT_EQ(control<QComboBox>(ids::kDeviceList)->currentText(), QStringLiteral("Velmar T-2210-11"));
  // What the form reads is what the row held.
  const AssignForm form = dialog().readForm();
  EXPECT_EQ(form.deviceModel, "Velmar T-2210-11");
  EXPECT_EQ(form.macOctets[5], "56");
  // The row's addresses too.
  EXPECT_EQ(form.newIp, at(50));
  EXPECT_EQ(form.newNetmask, 0xFFFFFF00u);
  EXPECT_EQ(form.newGateway, at(1));
  // Rows are counted from 1 in the status, so model row 0 is Row 1.
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("Row 1 is in the main form."));
}

TEST_F(CommissioningMenuTest, EndingTheProgramDuringARunStopsAndJoinsIt) {
  segment_.limits.verifyBound = 60s;
  segment_.addDevice(1);  // never seen at its new address: the run would look for it a minute
  start();
  dialog().setCommissioning(segment_.ports());
  // The window is opened by calling the menu's handler directly, not through the menu.
  dialog().OnCommissioning();
  CommissionWindow* window = nullptr;
  for (QWidget* child : dialog().findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<CommissionWindow*>(child); found != nullptr) window = found;
  }
  ASSERT_NE(window, nullptr);
  window->findChild<QPushButton*>(QStringLiteral("discover"))->click();
  // Discovery must finish before loading a plan, since a plan cannot be loaded while a run is
  // going.
  ASSERT_TRUE(waitUntil([window] { return !window->isRunning(); }));
  std::ofstream(folder_.filePath(QStringLiteral("plan.csv")).toStdString())
      << "label,model,mac,ip,mask,gateway\n"
         "door,Velmar K-3320-11,00-20-4A-00-00-01,10.1.2.90,255.255.255.0,10.1.2.1\n";
  // The discovered row is not saved: replacing it is confirmed.
  whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  ASSERT_TRUE(window->loadPlan(folder_.filePath(QStringLiteral("plan.csv"))));
  // The second handler answers the write confirmation that Assign all asks.
  whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  window->findChild<QPushButton*>(QStringLiteral("assignAll"))->click();
  // Waiting for Written and no longer means the dialog is torn down while verification is still
  // looking for the device.
  ASSERT_TRUE(waitUntil([window] { return window->model().outcomes()[0].status == RowStatus::Written; }, 10s));

  dialog_.reset();  // the main window goes, and the commissioning window with it
  // The one device got both its records before the run was stopped.
  EXPECT_EQ(segment_.field.records().size(), 2u);
  EXPECT_FALSE(segment_.locks.held("eth-test"));
  ASSERT_EQ(segment_.history().size(), 1u);
  EXPECT_EQ(segment_.history()[0].outcome, "written");
}

}  // namespace
}  // namespace netvell::testing
