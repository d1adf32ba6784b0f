#include "tests/gui/work_fixture.h"

#include <QPixmap>
#include <fstream>

#include "app/resource_ids.h"

namespace netvell::testing {

void screenshot(QWidget& window, const char* name) {
  const QByteArray folder = qgetenv("NETVELL_SCREENSHOTS");
  // Without the variable set, no picture is taken.
  if (folder.isEmpty()) return;
  // Pending events run first so the grab sees the window's latest paint.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
}

WorkTest::WorkTest() {
  AdapterAddresses lan;
  lan.adapterName = "eth-test";
  lan.friendlyName = "LAN 1";
  lan.description = "Test adapter";
  tables_.addresses.push_back(lan);
  tables_.info.push_back(AdapterInfo{"eth-test", "Test adapter", "10.1.2.3", "255.255.255.0", "10.1.2.1"});
  limits_.discoveryWait = 50ms;
}

void WorkTest::startWithCommissioning() {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  dialog().setCommissioning(CommissionPorts{
      tables_,
      [this](const AdapterChoice&) { return SegmentOpening{SegmentEnd::Opened, std::make_unique<Segment>(field_), {}}; },
      clock_, limits_, history_, commission::linuxRunContext()});
}

CommissionWindow& WorkTest::commissioning() {
  dialog().findChild<QAction*>(QString::number(ids::kCommissioning))->trigger();
  CommissionWindow* window = nullptr;
  // The last CommissionWindow among the dialog's children is the one returned.
  for (QWidget* child : dialog().findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<CommissionWindow*>(child); found != nullptr) window = found;
  }
  EXPECT_NE(window, nullptr);
  return *window;
}

void WorkTest::loadTwoRows(CommissionWindow& window) {
  const QString plan = folder_.filePath(QStringLiteral("plan.csv"));
  std::ofstream(plan.toStdString()) << "label,model,mac,ip,mask,gateway\n"
                                       "door,Velmar T-2210-11,00-20-4A-12-34-56,10.1.2.50,255.255.255.0,10.1.2.1\n"
                                       "gate,Velmar Z-2210-15,00-20-4A-AB-CD-EF,10.1.2.51,255.255.255.0,10.1.2.1\n";
  EXPECT_TRUE(window.loadPlan(plan));
}

}  // namespace netvell::testing
