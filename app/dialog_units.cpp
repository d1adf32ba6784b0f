/*
 * Converts dialog-template units to pixels and places template controls with them. The font's base
 * units scale each value, divided by 4 horizontally or 8 vertically and rounded to the nearest
 * pixel, so a template keeps its proportions as the dialog font changes.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <QWidget>

namespace netvell {

namespace {

// a * b / c rounded to the nearest integer, for the non-negative numbers of templates.
int mulDiv(int a, int b, int c) { return (2 * a * b + c) / (2 * c); }

int averageCharWidth(const QFontMetrics& metrics) {
  // The width of the 52 letters, averaged and rounded as the classic dialog manager does.
  const int width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52-letter width is divided by 26 and then halved with rounding, giving the average per
  // letter: a width of 364 gives 364 / 26 = 14, and (14 + 1) / 2 = 7.
  return (width / 26 + 1) / 2;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : DialogUnits(averageCharWidth(QFontMetrics(font)), QFontMetrics(font).height()) {}

DialogUnits::DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

QFont DialogUnits::dialogFont() { return QGuiApplication::font(); }

// With baseX 7, 10 units give (2 * 10 * 7 + 4) / 8 = 18 pixels, so the exact 17.5 is rounded up.
int DialogUnits::toPixelsX(int units) const { return mulDiv(units, baseX_, 4); }

int DialogUnits::toPixelsY(int units) const { return mulDiv(units, baseY_, 8); }

QSize DialogUnits::size(int width, int height) const {
  return {toPixelsX(width), toPixelsY(height)};
}

QRect DialogUnits::rect(int x, int y, int width, int height) const {
  return {QPoint(toPixelsX(x), toPixelsY(y)), size(width, height)};
}

void placeControl(QWidget* control, const DialogUnits& units, int id, int x, int y, int width,
                  int height) {
  // Id 0 means the control has no id and keeps whatever object name it already has.
  if (id != 0) {
    control->setObjectName(QString::number(id));
  }
  control->setGeometry(units.rect(x, y, width, height));
}

void placeControl(QWidget* control, const DialogUnits& units, const frontend::ControlTemplate& row) {
  // A row with the NETVELL_IDC_STATIC id is handled as having no id, so it gets no object name.
  placeControl(control, units, row.id == NETVELL_IDC_STATIC ? 0 : row.id, row.x, row.y, row.width, row.height);
}

QString templateText(const frontend::ControlTemplate& row) { return QString::fromUtf8(row.text); }

}  // namespace netvell
