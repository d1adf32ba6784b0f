#include "app/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/dialog_units.h"
#include "app/resource_ids.h"

namespace netvell {

namespace {

constexpr int kIconPixels = 32;  // the icon control shows the icon at its own size

}  // namespace

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QString::number(ids::kAboutBox));
  setFont(DialogUnits::dialogFont());
  setWindowTitle(QStringLiteral("About Netvell"));
  const DialogUnits units(font());
  setFixedSize(units.size(235, 55));

  auto* picture = new QLabel(this);
  // Drawn for the screen's pixel ratio, so it is sharp on scaled screens.
  picture->setPixmap(icon.pixmap(QSize(kIconPixels, kIconPixels), devicePixelRatioF()));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->move(units.toPixelsX(11), units.toPixelsY(17));
  picture->resize(kIconPixels, kIconPixels);

  auto* version = new QLabel(QStringLiteral("Netvell Version 1.5"), this);
  version->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeControl(version, units, 0, 40, 10, 119, 8);
  auto* notice = new QLabel(QStringLiteral("Copyright (C) Dorrek"), this);
  notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeControl(notice, units, 0, 40, 25, 119, 8);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  placeControl(ok, units, ids::kOk, 178, 7, 50, 16);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int CAboutDlg::DoModal() {
  setWindowModality(Qt::WindowModal);
  return exec();
}

}  // namespace netvell
