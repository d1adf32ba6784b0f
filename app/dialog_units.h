#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include "frontend/dialog_templates.h"

class QWidget;

namespace netvell {

// Dialog units to pixels with the dialog font's base units, so that the windows keep the
// proportions of their templates whatever the screen's resolution: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseX, int baseY);

  // The font of every dialog: the desktop's general font at the desktop's own size, as the
  // application took it from the desktop. The windows grow and shrink with it.
  static QFont dialogFont();

  int baseX() const { return baseX_; }
  int baseY() const { return baseY_; }
  int toPixelsX(int units) const;
  int toPixelsY(int units) const;
  QSize size(int width, int height) const;
  QRect rect(int x, int y, int width, int height) const;

 private:
  int baseX_;
  int baseY_;
};

// Puts a template's control in its place; a control with an id is named by it (0: none).
void placeControl(QWidget* control, const DialogUnits& units, int id, int x, int y, int width,
                  int height);
// The same from the control's row of its template.
void placeControl(QWidget* control, const DialogUnits& units, const frontend::ControlTemplate& row);
// A template's text as a widget shows it.
QString templateText(const frontend::ControlTemplate& row);

}  // namespace netvell
