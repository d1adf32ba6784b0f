/*
 * Builds a fixed-size About box from the about_box template: the dialog's id, caption and size,
 * then an icon, two static texts and a default OK button, each placed in dialog units taken from
 * the dialog font. The font has to be set before DialogUnits is made, because the units are read
 * from font(). DoModal makes the box window-modal and returns whatever exec() returns.
 */
#include "app/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/dialog_units.h"
#include "app/resource_ids.h"
#include "frontend/dialog_templates.h"

namespace netvell {

namespace {

namespace about_box = frontend::about_box;

constexpr int kIconPixels = 32;  // the icon control shows the icon at its own size

// Makes a top-left aligned label from the template row at index and places it by that row's
// rectangle; box is its parent and owns it.
QLabel* addStatic(QWidget* box, const DialogUnits& units, int index) {
  const frontend::ControlTemplate& row = about_box::kControls[static_cast<std::size_t>(index)];
  auto* label = new QLabel(templateText(row), box);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeControl(label, units, row);
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QString::number(about_box::kDialog.id));
  setFont(DialogUnits::dialogFont());
  setWindowTitle(QString::fromUtf8(about_box::kDialog.caption));
  const DialogUnits units(font());
  setFixedSize(units.size(about_box::kDialog.width, about_box::kDialog.height));

  auto* picture = new QLabel(this);
  // Drawn for the screen's pixel ratio, so it is sharp on scaled screens.
  picture->setPixmap(icon.pixmap(QSize(kIconPixels, kIconPixels), devicePixelRatioF()));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The picture takes only its position from the template; its size is kIconPixels square in
  // pixels, not in dialog units.
  const frontend::ControlTemplate& place = about_box::kControls[about_box::Picture];
  picture->move(units.toPixelsX(place.x), units.toPixelsY(place.y));
  picture->resize(kIconPixels, kIconPixels);

  addStatic(this, units, about_box::Version);
  addStatic(this, units, about_box::Notice);

  const frontend::ControlTemplate& okRow = about_box::kControls[about_box::Ok];
  auto* ok = new QPushButton(templateText(okRow), this);
  placeControl(ok, units, okRow);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int CAboutDlg::DoModal() {
  setWindowModality(Qt::WindowModal);
  return exec();
}

}  // namespace netvell
