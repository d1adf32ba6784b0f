#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/about_dlg.h"
#include "app/adv_mode_dlg.h"
#include "app/dialog_units.h"
#include "app/ip_address_edit.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace netvell::testing {
namespace {

TEST(DialogUnitsTest, ConvertsWithTheBaseUnitsRoundingToNearest) {
  const DialogUnits units(6, 13);  // the classic 8-point dialog font at 96 dpi
  EXPECT_EQ(units.toPixelsX(232), 348);
  EXPECT_EQ(units.toPixelsY(188), 306);  // 305.5 rounds up
  EXPECT_EQ(units.toPixelsX(1), 2);      // 1.5 rounds up
  EXPECT_EQ(units.toPixelsY(3), 5);      // 4.875
  EXPECT_EQ(units.rect(14, 4, 200, 12), QRect(21, 7, 300, 20));
  const DialogUnits wide(7, 15);
  EXPECT_EQ(wide.size(50, 14), QSize(88, 26));
}

TEST(DialogUnitsTest, BaseUnitsComeFromTheDialogFont) {
  const QFont font = DialogUnits::dialogFont();
  EXPECT_EQ(font, QApplication::font()) << "the desktop's font at its own size";
  const QFontMetrics metrics(font);
  const DialogUnits units(font);
  EXPECT_EQ(units.baseY(), metrics.height());
  const double average =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  EXPECT_NEAR(units.baseX(), average, 0.5 + 1e-9);
}

struct Placed {
  int id;
  int x, y, width, height;
};

class Layout : public DialogTest {};

TEST_F(Layout, MainWindowFollowsItsTemplate) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  const DialogUnits units(DialogUnits::dialogFont());
  const std::vector<Placed> template102 = {
      {1016, 95, 50, 8, 9},    {1017, 119, 50, 8, 9},   {1018, 143, 50, 8, 9},
      {1019, 167, 50, 8, 9},   {1020, 191, 50, 8, 9},   {1002, 75, 48, 18, 13},
      {1003, 99, 48, 18, 13},  {1004, 123, 48, 18, 13}, {1005, 147, 48, 18, 13},
      {1006, 171, 48, 18, 13}, {1007, 195, 48, 18, 13}, {1000, 101, 72, 112, 13},
      {1001, 101, 89, 112, 13}, {1009, 101, 105, 112, 13}, {1008, 125, 148, 63, 27},
      {1015, 15, 50, 56, 13},  {57670, 42, 148, 63, 27}, {1010, 16, 127, 198, 11},
      {1021, 14, 4, 200, 12}};
  for (const Placed& control : template102) {
    SCOPED_TRACE(control.id);
    QWidget* widget = dialog().GetDlgItem(control.id);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), units.rect(control.x, control.y, control.width, control.height));
  }
  // The device list's template height is the height with its list open.
  const QRect list = dialog().GetDlgItem(ids::kDeviceList)->geometry();
  EXPECT_EQ(list.topLeft(), units.rect(101, 19, 112, 108).topLeft());
  EXPECT_EQ(list.width(), units.toPixelsX(112));

  auto* form = dialog().GetDlgItem(ids::kIpAddress)->parentWidget();
  EXPECT_EQ(form->size(), units.size(232, 188));
  auto* menuBar = dialog().findChild<QMenuBar*>();
  ASSERT_NE(menuBar, nullptr);
  EXPECT_EQ(form->y(), menuBar->height());
  EXPECT_EQ(dialog().minimumSize(), dialog().maximumSize());  // not resizable
  EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Dorrek Netvell - V1.5"));
  const Qt::WindowFlags flags = dialog().windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(dialog().windowIcon().isNull());
}

// The application's font for one test, as a desktop with larger type gives it.
class LargerDesktopFont {
 public:
  explicit LargerDesktopFont(qreal points) : previous_(QApplication::font()) {
    QFont larger = previous_;
    larger.setPointSizeF(points);
    QApplication::setFont(larger);
  }
  ~LargerDesktopFont() { QApplication::setFont(previous_); }
  LargerDesktopFont(const LargerDesktopFont&) = delete;
  LargerDesktopFont& operator=(const LargerDesktopFont&) = delete;

 private:
  QFont previous_;
};

TEST_F(Layout, WindowsFollowTheDesktopsFontSizeInProportion) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  const LargerDesktopFont font(20);
  start();
  const QFontMetrics metrics(QApplication::font());
  EXPECT_EQ(dialog().font().pointSizeF(), 20);
  const DialogUnits units(QApplication::font());
  EXPECT_EQ(units.baseY(), metrics.height());
  EXPECT_EQ(dialog().GetDlgItem(ids::kIpAddress)->parentWidget()->size(), units.size(232, 188));
  EXPECT_EQ(dialog().GetDlgItem(ids::kAssign)->geometry(), units.rect(125, 148, 63, 27));
  CAdvModeDlg keywordDialog(nullptr);
  EXPECT_EQ(keywordDialog.size(), units.size(202, 67));
  CAboutDlg about(QIcon(), nullptr);
  EXPECT_EQ(about.size(), units.size(235, 55));
}

TEST_F(Layout, IconIsDrawnSharpAtAnyPixelRatio) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    const QPixmap drawn = dialog().windowIcon().pixmap(QSize(32, 32), ratio);
    EXPECT_EQ(drawn.size(), QSize(32, 32) * ratio) << "drawn at the screen's own pixels, not scaled up";
  }
}

TEST_F(Layout, EveryFieldHasAnAccessibleNameAndItsLabelAsBuddy) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  struct Named {
    int id;
    const char* name;
    const char* label;  // the label that names it, or null
  };
  const std::vector<Named> fields = {
      {ids::kDeviceList, "Device selection", "Device selection:"},
      {ids::kMacOctet1, "Device MAC-ID, octet 1 of 6", "Device MAC-ID:"},
      {ids::kMacOctet1 + 5, "Device MAC-ID, octet 6 of 6", nullptr},
      {ids::kIpAddress, "IP Address", "IP Address:"},
      {ids::kNetmask, "Subnet mask", "Subnet mask :"},
      {ids::kGateway, "Standard Gateway", "Standard Gateway:"},
      {ids::kAssign, "Assign IP Address", nullptr},
      {ids::kProgress, "Progress", nullptr},
      {ids::kBanner, "Advanced Mode", nullptr}};
  const auto labelWith = [this](const QString& text) -> QLabel* {
    for (auto* label : dialog().findChildren<QLabel*>()) {
      if (label->text() == text) return label;
    }
    return nullptr;
  };
  for (const Named& field : fields) {
    SCOPED_TRACE(field.name);
    QWidget* widget = dialog().GetDlgItem(field.id);
    EXPECT_EQ(widget->accessibleName(), QString::fromLatin1(field.name));
    if (field.label != nullptr) {
      QLabel* label = labelWith(QString::fromLatin1(field.label));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->buddy(), widget);
    }
  }
  // A screen reader announces the focused part of an address with the address's name.
  EXPECT_EQ(control<IpAddressEdit>(ids::kNetmask)->field(2)->accessibleName(),
            QStringLiteral("Subnet mask, field 3 of 4"));
}

TEST_F(Layout, ControlsHaveTheirTextsAndStyles) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  EXPECT_EQ(control<QPushButton>(ids::kAssign)->text(), QStringLiteral("   Assign\nIP Address"));
  EXPECT_EQ(control<QPushButton>(ids::kHelpButton)->text(), QStringLiteral("&Help"));
  EXPECT_EQ(control<QPushButton>(ids::kHelpButton)->focusPolicy(), Qt::ClickFocus);
  for (auto* button : dialog().findChildren<QPushButton*>()) {
    EXPECT_FALSE(button->isDefault()) << "the main window has no default button";
  }
  EXPECT_EQ(control<QLabel>(ids::kMacLabel)->text(), QStringLiteral("Device MAC-ID:"));
  EXPECT_EQ(control<QLabel>(1016)->text(), QStringLiteral("-"));
  auto* progress = control<QProgressBar>(ids::kProgress);
  EXPECT_EQ(progress->minimum(), 0);
  EXPECT_EQ(progress->maximum(), 100);
  EXPECT_EQ(progress->value(), 0);
  auto* banner = control<QLineEdit>(ids::kBanner);
  EXPECT_FALSE(banner->isVisible());
  EXPECT_TRUE(banner->isReadOnly());
  EXPECT_FALSE(banner->hasFrame());
  EXPECT_EQ(banner->alignment(), Qt::AlignCenter);
  EXPECT_EQ(banner->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(banner->palette().color(QPalette::Base), QColor(255, 255, 255));
  QStringList labels;
  for (auto* label : dialog().findChildren<QLabel*>()) {
    labels << label->text();
  }
  for (const char* text : {"IP Address:", "Subnet mask :", "Standard Gateway:", "Device selection:"}) {
    EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
  }

  auto* menuBar = dialog().findChild<QMenuBar*>();
  QStringList menu;
  for (QAction* popup : menuBar->actions()) {
    menu << popup->text();
    for (QAction* item : popup->menu()->actions()) {
      menu << QStringLiteral("  %1 %2").arg(item->text(), item->objectName());
    }
  }
  EXPECT_EQ(menu, (QStringList{"Program", "  Quit 32771", "  Advanced Mode 32775",
                               "  &Commissioning… 32778", "Help", "  Help 32772", "  About 32773",
                               "  Check network… 32777"}));
}

TEST_F(Layout, FocusStartsOnTheFirstOctetAndTabFollowsTheTemplate) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  // The control a focused widget belongs to: itself or the nearest parent with an id.
  const auto focusedControl = [] {
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
      bool isId = false;
      const int id = widget->objectName().toInt(&isId);
      if (isId) {
        return id;
      }
    }
    return 0;
  };
  ASSERT_TRUE(waitUntil([&] { return focusedControl() == ids::kMacOctet1; }));
  std::vector<int> order;
  for (int i = 0; i < 11; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(focusedControl());
  }
  EXPECT_EQ(order, (std::vector<int>{1003, 1004, 1005, 1006, 1007, 1000, 1001, 1009, 1008, 1012, 1002}));
}

TEST_F(Layout, AboutBoxFollowsItsTemplate) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  bool seen = false;
  whenShown<CAboutDlg>([&](CAboutDlg* about) {
    seen = true;
    const DialogUnits units(DialogUnits::dialogFont());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Netvell"));
    EXPECT_EQ(about->size(), units.size(235, 55));
    QStringList texts;
    for (auto* label : about->findChildren<QLabel*>()) {
      if (label->pixmap().isNull()) {
        texts << label->text();
      } else {
        EXPECT_EQ(label->pos(), units.rect(11, 17, 20, 20).topLeft());
      }
    }
    EXPECT_EQ(texts, (QStringList{"Netvell Version 1.5", "Copyright (C) Dorrek"}));
    auto* ok = about->findChild<QPushButton*>(QString::number(ids::kOk));
    EXPECT_EQ(ok->geometry(), units.rect(178, 7, 50, 16));
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  dialog().findChild<QAction*>(QString::number(ids::kAbout))->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(Layout, KeywordDialogFollowsItsTemplate) {
  CAdvModeDlg keywordDialog(nullptr);
  const DialogUnits units(DialogUnits::dialogFont());
  EXPECT_EQ(keywordDialog.size(), units.size(202, 67));
  const std::vector<Placed> template136 = {
      {1, 17, 46, 50, 14}, {2, 132, 46, 50, 14}, {1014, 63, 20, 112, 14}};
  for (const Placed& control : template136) {
    SCOPED_TRACE(control.id);
    auto* widget = keywordDialog.findChild<QWidget*>(QString::number(control.id));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), units.rect(control.x, control.y, control.width, control.height));
  }
  auto* label = keywordDialog.findChild<QLabel*>();
  EXPECT_EQ(label->text(), QStringLiteral("Keyword"));
  EXPECT_EQ(label->geometry(), units.rect(25, 23, 29, 8));
}

}  // namespace
}  // namespace netvell::testing
