/*
 * Tests how the windows are laid out. DialogUnits turns template coordinates into pixels: a
 * quarter of the font's average character width per horizontal unit and an eighth of its height
 * per vertical unit. The proportion test lays the main form, the keyword dialog and the About box
 * out twice, once with the desktop font and once under LargerDesktopFont. It reads the first
 * layout back into units and expects the second to equal those units at the larger font. Other
 * tests check the fixed frame below the menu, icon sharpness, accessible names and buddies, texts
 * and styles, and tab order.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <vector>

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
  // Horizontal: 232 × 6 / 4 = 348 exactly.
  EXPECT_EQ(units.toPixelsX(232), 348);
  EXPECT_EQ(units.toPixelsY(188), 306);  // 305.5 rounds up
  EXPECT_EQ(units.toPixelsX(1), 2);      // 1.5 rounds up
  EXPECT_EQ(units.toPixelsY(3), 5);      // 4.875
  // Each value is converted on its own: 14→21, 4→6.5→7, 200→300 and 12→19.5→20.
  EXPECT_EQ(units.rect(14, 4, 200, 12), QRect(21, 7, 300, 20));
  const DialogUnits wide(7, 15);
  // 50 × 7 / 4 = 87.5 rounds to 88, and 14 × 15 / 8 = 26.25 rounds to 26.
  EXPECT_EQ(wide.size(50, 14), QSize(88, 26));
}

TEST(DialogUnitsTest, BaseUnitsComeFromTheDialogFont) {
  const QFont font = DialogUnits::dialogFont();
  EXPECT_EQ(font, QApplication::font()) << "the desktop's font at its own size";
  const QFontMetrics metrics(font);
  const DialogUnits units(font);
  // baseY is the font's line height, while baseX is the average advance over the 52 letters,
  // rounded, hence the tolerance of half a pixel.
  EXPECT_EQ(units.baseY(), metrics.height());
  const double average =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  EXPECT_NEAR(units.baseX(), average, 0.5 + 1e-9);
}

class Layout : public DialogTest {};

TEST_F(Layout, MainWindowIsFixedBelowItsMenu) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  auto* form = dialog().GetDlgItem(ids::kIpAddress)->parentWidget();
  auto* menuBar = dialog().findChild<QMenuBar*>();
  ASSERT_NE(menuBar, nullptr);
  // The form starts right at the menu bar's bottom edge, so the menu takes none of the template's
  // space.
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
  // The previous font is kept so the destructor can restore it even when an assertion ends the
  // test early.
  explicit LargerDesktopFont(qreal points) : previous_(QApplication::font()) {
    QFont larger = previous_;
    larger.setPointSizeF(points);
    QApplication::setFont(larger);
  }
  ~LargerDesktopFont() { QApplication::setFont(previous_); }
  // Not copyable, so the old font is restored exactly once.
  LargerDesktopFont(const LargerDesktopFont&) = delete;
  LargerDesktopFont& operator=(const LargerDesktopFont&) = delete;

 private:
  QFont previous_;
};

// How much of a control's geometry its template gives: a combo box's template height is its
// height with the list open, and an icon keeps the size it is drawn at.
enum class FromTemplate { Geometry, PlaceAndWidth, Place };

// A window as laid out: its size and its template's controls (its direct children, in the
// order they were made).
struct Laid {
  QSize size;
  std::vector<QRect> controls;
  std::vector<FromTemplate> fromTemplate;
};

Laid laidOut(const QWidget& window) {
  Laid laid{window.size(), {}, {}};
  for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    laid.controls.push_back(control->geometry());
    const auto* label = qobject_cast<const QLabel*>(control);
    // Combo boxes are compared by place and width only, and labels with a pixmap by place only;
    // everything else by its full geometry.
    laid.fromTemplate.push_back(qobject_cast<const QComboBox*>(control) != nullptr ? FromTemplate::PlaceAndWidth
                                : label != nullptr && !label->pixmap().isNull()  ? FromTemplate::Place
                                                                                 : FromTemplate::Geometry);
  }
  return laid;
}

// Pixels back to dialog units: exact while a unit spans well over half a pixel.
int unitsX(int pixels, const DialogUnits& units) {
  // A horizontal unit is baseX/4 pixels, so 348 px at baseX 6 reads back as 348 × 4 / 6 = 232.
  return static_cast<int>(std::lround(pixels * 4.0 / units.baseX()));
}
int unitsY(int pixels, const DialogUnits& units) {
  // 306 px at baseY 13 gives 306 × 8 / 13 ≈ 188.3, which rounds to 188.
  return static_cast<int>(std::lround(pixels * 8.0 / units.baseY()));
}

// What `normal` (laid out with `before`) becomes with `after`, where every place and size
// keeps its dialog units.
void expectSameDialogUnits(const Laid& normal, const DialogUnits& before, const Laid& larger,
                           const DialogUnits& after) {
  // The larger window's size is the normal size read back into units, then turned into pixels with
  // the larger font's units.
  EXPECT_EQ(larger.size, after.size(unitsX(normal.size.width(), before), unitsY(normal.size.height(), before)));
  ASSERT_EQ(larger.controls.size(), normal.controls.size());
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(normal.controls.empty());
  for (std::size_t i = 0; i < normal.controls.size(); ++i) {
    SCOPED_TRACE(i);
    const QRect& was = normal.controls[i];
    const QRect expected = after.rect(unitsX(was.x(), before), unitsY(was.y(), before), unitsX(was.width(), before),
                                      unitsY(was.height(), before));
    const QRect& is = larger.controls[i];
    EXPECT_EQ(is.topLeft(), expected.topLeft());
    // An icon label keeps its drawn size, so only its top-left corner is compared.
    if (normal.fromTemplate[i] != FromTemplate::Place) {
      EXPECT_EQ(is.width(), expected.width());
    }
    if (normal.fromTemplate[i] == FromTemplate::Geometry) {
      EXPECT_EQ(is.height(), expected.height());
    }
  }
}

// The windows are laid out in dialog units of the desktop's font: with larger type, every
// control keeps its place in the template, so the windows keep their proportions.
TEST_F(Layout, WindowsFollowTheDesktopsFontSizeInProportion) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  struct Windows {
    DialogUnits units;
    Laid form;
    Laid keyword;
    Laid about;
  };
  // Each call runs start() and builds both dialogs afresh, so the second call lays everything out
  // under the font set in between.
  const auto layOut = [this] {
    start();
    CAdvModeDlg keywordDialog(nullptr);
    CAboutDlg about(dialog().windowIcon(), nullptr);
    return Windows{DialogUnits(DialogUnits::dialogFont()),
                   laidOut(*dialog().GetDlgItem(ids::kIpAddress)->parentWidget()), laidOut(keywordDialog),
                   laidOut(about)};
  };
  const Windows normal = layOut();
  // At baseX 5 a horizontal unit is 1.25 px, and at baseY 9 a vertical unit is 1.125 px.
  ASSERT_GE(normal.units.baseX(), 5) << "a unit must span over a pixel to be read back";
  ASSERT_GE(normal.units.baseY(), 9) << "a unit must span over a pixel to be read back";

  // Lives to the test's end, so the second layout and the checks after it see 20 points, and the
  // old font returns afterwards.
  const LargerDesktopFont font(20);
  const Windows larger = layOut();
  EXPECT_EQ(dialog().font().pointSizeF(), 20);
  EXPECT_EQ(larger.units.baseY(), QFontMetrics(QApplication::font()).height());
  ASSERT_GT(larger.units.baseY(), normal.units.baseY());
  {
    SCOPED_TRACE("the main window's form");
    expectSameDialogUnits(normal.form, normal.units, larger.form, larger.units);
  }
  {
    SCOPED_TRACE("the keyword dialog");
    expectSameDialogUnits(normal.keyword, normal.units, larger.keyword, larger.units);
  }
  {
    SCOPED_TRACE("the About box");
    expectSameDialogUnits(normal.about, normal.units, larger.about, larger.units);
  }
}

TEST_F(Layout, IconIsDrawnSharpAtAnyPixelRatio) {
  writeConfiguration("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  start();
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    // With a pixel ratio, the pixmap's pixel size is the logical size times the ratio: 32, 48 and
    // 64 pixels square.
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
  // Finds a label by its exact text; the first match wins.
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
      // The buddy ties the label to its field, so the label's mnemonic and a screen reader reach
      // the field.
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
    // No button is default, so the Enter handling the keys tests check is not taken by a button.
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
      // objectName holds each item's command id as a number, the same string findChild uses
      // elsewhere.
      menu << QStringLiteral("  %1 %2").arg(item->text(), item->objectName());
    }
  }
  // Every item with its mnemonic; the Help menu's is E, as the "&Help" button holds Alt+H.
  EXPECT_EQ(menu, (QStringList{"&Program", "  &Quit 32771", "  &Advanced Mode 32775", "  &Commissioning… 32778",
                               "  &History… 32779", "H&elp", "  &Help 32772", "  &About 32773",
                               "  Check &network… 32777"}));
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
    // 0 when neither the focused widget nor any parent has a numeric name.
    return 0;
  };
  ASSERT_TRUE(waitUntil([&] { return focusedControl() == ids::kMacOctet1; }));
  std::vector<int> order;
  // Eleven Tabs walk the whole order from the first octet; the expected list is the ids in the
  // template's tab order.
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
  // The callback inspects the box and clicks OK; seen proves it ran by the time trigger()
  // returned.
  whenShown<CAboutDlg>([&](CAboutDlg* about) {
    seen = true;
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Netvell"));
    QStringList texts;
    for (auto* label : about->findChildren<QLabel*>()) {
      // A label with a pixmap holds the icon, so only the text labels are compared.
      if (label->pixmap().isNull()) texts << label->text();
    }
    EXPECT_EQ(texts, (QStringList{"Netvell Version 1.5", "Copyright (C) Dorrek"}));
    auto* ok = about->findChild<QPushButton*>(QString::number(ids::kOk));
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  dialog().findChild<QAction*>(QString::number(ids::kAbout))->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(Layout, KeywordDialogNamesItsField) {
  // Made without start(): this dialog is checked alone, with no parent window.
  CAdvModeDlg keywordDialog(nullptr);
  auto* label = keywordDialog.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Keyword"));
}

}  // namespace
}  // namespace netvell::testing
