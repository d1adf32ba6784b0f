#pragma once

#include <QProxyStyle>

namespace netvell {

// The desktop's own style, except that its standard icons are read from their image files only
// when first drawn or measured. Reading one image file by name asks every image-format plugin
// whether it reads that format, which loads them all; the menu bar asks for its overflow
// button's icon when it is made, although that button shows only on a window too narrow for
// the menus.
class DeferredIconStyle final : public QProxyStyle {
 public:
  // The style named `key`, as QStyleFactory knows it.
  explicit DeferredIconStyle(const QString& key) : QProxyStyle(key) {}

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace netvell
