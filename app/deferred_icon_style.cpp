#include "app/deferred_icon_style.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>

namespace netvell {

namespace {

// Stands in for one standard icon and asks the real style for it at its first use.
class DeferredIconEngine final : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return real().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return real().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return real().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
  QString key() const override { return QStringLiteral("netvell-deferred"); }
  // Asking whether there is an icon must not read it: widgets ask while they are laid out.
  bool isNull() override { return false; }

 private:
  const QIcon& real() {
    if (!real_) {
      real_ = style_->standardIcon(which_);
    }
    return *real_;
  }

  const QStyle* style_;  // the proxy's base style, which lives as long as the application
  QStyle::StandardPixmap which_;
  std::optional<QIcon> real_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
  // An option may change the icon (its direction, say); those calls are rare and get it at once.
  if (option != nullptr) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  return QIcon(new DeferredIconEngine(baseStyle(), icon));
}

}  // namespace netvell
