/*
 * Tests the Qt side of the program's ports. Message boxes and a progress bar called from a worker
 * thread are carried out on the GUI thread while the worker blocks. Socket notifications and
 * lookup warnings posted from other threads reach the dialog. The QtPorts tests share one GuiGate
 * between the fixture's QtMessageBoxes and any progress port a test builds. They hook the box with
 * whenShown, start the worker, and wait with waitUntil on the test thread before joining it.
 */
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <optional>
#include <thread>

#include "app/qt_message_boxes.h"
#include "app/resource_ids.h"
#include "link/datagrams.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

// The Qt side of the ports, with the test's thread as the GUI thread.
class QtPorts : public ::testing::Test {
 protected:
  // Closing the gate releases any caller still waiting for the GUI thread and drops queued tasks,
  // so no worker outlives a test blocked on it.
  void TearDown() override { gate_->close(); }

  // Shared, since the boxes and any QtProgressBar a test builds must go through the same gate.
  std::shared_ptr<GuiGate> gate_ = std::make_shared<GuiGate>();
  // Every box carries this caption, as the title and clipboard checks expect.
  QtMessageBoxes boxes_{gate_, QStringLiteral("netvell")};
};

// One row maps a BoxType to the icon and buttons Qt must show, the button the test clicks, and the
// id show() must return.
struct BoxCase {
  const char* name;
  BoxType type;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton pressed;
  int answer;
};

class QtBoxes : public QtPorts, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(QtBoxes, AWorkersBoxIsShownByTheGuiThreadWhileTheWorkerWaits) {
  const BoxCase& row = GetParam();
  // Zero stands for not answered yet; the wait below ends only once show() has returned a non-zero
  // id.
  std::atomic<int> answer{0};
  bool seen = false;
  // The box runs modally inside the GUI thread's event handling; it is answered from there.
  whenShown<QMessageBox>([&](QMessageBox* shown) {
    seen = true;
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("netvell"));
    EXPECT_EQ(shown->text(), QStringLiteral("Settings well done!"));
    EXPECT_EQ(shown->icon(), row.icon);
    EXPECT_EQ(shown->standardButtons(), row.buttons);
    EXPECT_EQ(answer.load(), 0);  // the worker still waits
    QTest::mouseClick(shown->button(row.pressed), Qt::LeftButton);
  });
  // Called off the GUI thread, show() has to hand the box to the GUI thread and block until it is
  // clicked.
  std::thread worker([&] { answer = boxes_.show("Settings well done!", row.type); });
  // Waiting here rather than joining first keeps the test's thread, the GUI thread, free to run
  // the box the worker waits for.
  ASSERT_TRUE(waitUntil([&] { return answer.load() != 0; }));
  worker.join();
  // Proves the answer came from a box that was actually shown and clicked.
  EXPECT_TRUE(seen);
  EXPECT_EQ(answer.load(), row.answer);
}

// For example, QuestionNo shows Yes and No, clicks No and expects kIdNo; Plain shows no icon and
// only Ok.
INSTANTIATE_TEST_SUITE_P(
    Types, QtBoxes,
    ::testing::Values(
        BoxCase{"Warning", BoxType::Warning, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, kIdOk},
        BoxCase{"Information", BoxType::Information, QMessageBox::Information, QMessageBox::Ok,
                QMessageBox::Ok, kIdOk},
        BoxCase{"QuestionYes", BoxType::Question, QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, kIdYes},
        BoxCase{"QuestionNo", BoxType::Question, QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kIdNo},
        BoxCase{"Plain", BoxType::Plain, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, kIdOk}),
    [](const ::testing::TestParamInfo<BoxCase>& row) { return std::string(row.param.name); });

// On the GUI thread show() runs the box itself; the hook answers Yes from inside its modal loop,
// so the call returns kIdYes.
TEST_F(QtPorts, OnTheGuiThreadTheBoxIsShownDirectly) {
  whenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QStringLiteral("Do it?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "names from the system (a process's, say) are no markup";
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  });
  EXPECT_EQ(boxes_.show("Do it?", BoxType::Question), kIdYes);
}

// Ctrl+C puts the box on the clipboard, and Return then closes it with Ok.
TEST_F(QtPorts, CtrlCCopiesTheBoxWithItsCaption) {
  whenShown<QMessageBox>([](QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(boxes_.show("Device Not Found!", BoxType::Warning), kIdOk);
  // The caption and the text each stand on a line of their own in the copy, with the button's name
  // after them.
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("\nnetvell\n"))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("\nDevice Not Found!\n"))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("OK"))) << copied.toStdString();
}

TEST_F(QtPorts, ProgressFromAnotherThreadIsSetBeforeTheCallReturns) {
  QProgressBar bar;
  bar.setRange(0, 100);
  QtProgressBar progress(gate_);
  progress.bind(&bar);
  std::atomic<bool> returned{false};
  // Stays empty if valueChanged never fires; otherwise it holds whether the worker had already
  // returned when the bar changed.
  std::optional<bool> returnedWhenSet;
  QObject::connect(&bar, &QProgressBar::valueChanged, [&] { returnedWhenSet = returned.load(); });
  std::thread worker([&] {
    progress.setPosition(80);
    returned = true;
  });
  ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
  worker.join();
  ASSERT_TRUE(returnedWhenSet.has_value());
  EXPECT_FALSE(*returnedWhenSet);  // the worker waited for the GUI thread
  EXPECT_EQ(bar.value(), 80);
  progress.setPosition(0);  // on the GUI thread: set at once
  EXPECT_EQ(bar.value(), 0);
}

// The dialog receives socket notifications posted from another thread, in order, and hands
// them to its XportManager, which reads the datagrams into its device table.
class Notifications : public DialogTest {};

TEST_F(Notifications, RepliesPostedFromAnotherThreadReachTheDeviceTableInOrder) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  // One opened socket is expected; the delivery below goes to the one opened last.
  ASSERT_EQ(manager_->openBroadcastSocket(kDevicePort), 1);
  const SocketHandle socket = sockets_.openSockets().back();
  std::thread socketThread([&] {
    for (std::uint8_t last = 1; last <= 3; ++last) {
      sockets_.deliver(socket, discoveryReply({0, 0, 0, 0, 0, last}), inetAddr("10.0.0." + std::to_string(last)));
    }
  });
  socketThread.join();
  // Delivery only posts; the table fills once the GUI thread has handled the notifications.
  ASSERT_TRUE(waitUntil([&] { return manager_->getDevices().size() == 3; }));
  const auto devices = manager_->getDevices();
  for (std::size_t i = 0; i < devices.size(); ++i) {
    EXPECT_EQ(devices[i].ipText, "10.0.0." + std::to_string(i + 1));
  }
}

// The setup worker's warning that a MAC-ID answered from more than one address shows below
// the form, in no box, until the next assignment begins.
class StatusLine : public DialogTest {
 protected:
  // Found by object name; null when the window has no such label, which the test asserts against.
  QLabel* line() { return dialog().findChild<QLabel*>(QStringLiteral("statusLine")); }
  // A device name must be entered before Assign starts anything.
  void pressAssign() {
    control<QComboBox>(ids::kDeviceList)->setEditText(QStringLiteral("Velmar K-3320-11"));
    QTest::mouseClick(control<QPushButton>(ids::kAssign), Qt::LeftButton);
  }
  // As a worker tells it, from its own thread.
  void warnFromAnotherThread() {
    // The window publishes the pointer through shared state, and the worker reads it from there.
    LookupWarnings* warnings = shared_.lookupWarnings.load();
    ASSERT_NE(warnings, nullptr) << "the window publishes its status line";
    std::thread worker([warnings] {
      warnings->answeredFromSeveral({{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01}, "10.1.2.50", {"10.1.2.51"}});
    });
    worker.join();
    // The label shows only after the GUI thread has handled the posted warning.
    ASSERT_TRUE(waitUntil([this] { return line()->isVisible(); }));
  }
};

TEST_F(StatusLine, AMacIdsOtherAnswersShowBelowTheFormUntilTheNextAssignment) {
  writeConfiguration("NEWIP;10.1.2.60\nNEWnetmask;255.255.255.0\nNEWgateway;10.1.2.1\n");
  listAdapter();
  start();
  ASSERT_NE(line(), nullptr);
  EXPECT_FALSE(line()->isVisible());
  EXPECT_TRUE(line()->text().isEmpty());

  warnFromAnotherThread();
  EXPECT_EQ(line()->text(), QStringLiteral("Warning: 00-20-4A-00-00-01 answered from 10.1.2.50 and 10.1.2.51; the "
                                           "records go to 10.1.2.50, which answered first"));
  EXPECT_TRUE(boxTexts().empty()) << "no box of its own";
  // The form is the widget holding the progress control; the line must sit below it, inside the
  // dialog, tall enough for its wrapped text.
  const QWidget* form = dialog().GetDlgItem(ids::kProgress)->parentWidget();
  EXPECT_GE(line()->y(), form->geometry().bottom());
  EXPECT_LE(line()->geometry().bottom(), dialog().height());
  EXPECT_GE(line()->height(), line()->heightForWidth(line()->width())) << "every line of it shows";

  // Pressed while a run is under way: that run's warning stays.
  RunGuard::Hold running = shared_.assignRuns.tryBegin();
  pressAssign();
  ASSERT_FALSE(boxTexts().empty());
  EXPECT_EQ(boxTexts().back(), "An assignment is still running. Please wait until it has finished.");
  EXPECT_TRUE(line()->isVisible());
  running.release();

  // The next press asks the adapter question first; Yes lets exactly one job start, which clears
  // and hides the line.
  boxes_.answer({kIdYes});  // the adapter question
  pressAssign();
  EXPECT_EQ(launcher_.jobs.size(), 1u);
  EXPECT_FALSE(line()->isVisible());
  EXPECT_TRUE(line()->text().isEmpty());
}

}  // namespace
}  // namespace netvell::testing
