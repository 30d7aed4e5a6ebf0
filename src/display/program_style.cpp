/*
 * Puts a proxy over the application's style that answers requests for the two overflow button
 * icons with a deferred icon engine and passes the others on. The engine remembers the style and
 * which icon is wanted; its painting, size and picture calls go through icon(), which fetches the
 * real icon once.
 */
#include "display/program_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleFactory>

namespace {

// An icon the style makes only when something first asks it for a size, a
// picture or a painting; the same icon from then on.
class DeferredStyleIcon : public QIconEngine {
 public:
  DeferredStyleIcon(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QString key() const override { return QStringLiteral("DeferredStyleIcon"); }
  // A copy takes over an icon already made; otherwise it stays deferred and makes its own.
  QIconEngine* clone() const override {
    auto* copy = new DeferredStyleIcon(style_, which_);
    copy->made_ = made_;
    copy->icon_ = icon_;
    return copy;
  }

 private:
  const QIcon& icon() {
    if (!made_) {
      // Set whatever the style returns, so a null icon isn't asked for again.
      made_ = true;
      // A style that has gone since leaves the application's own to make it.
      const QStyle* style = style_ ? style_.data() : QApplication::style();
      icon_ = style->standardIcon(which_);
    }
    return icon_;
  }

  // Becomes null when the style is deleted, which icon() checks before using it.
  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  bool made_ = false;
  QIcon icon_;
};

}  // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
    // It must be the base style: asking this one again would only give another deferred icon,
    // without end.
    return QIcon(new DeferredStyleIcon(baseStyle(), which));
  }
  return QProxyStyle::standardIcon(which, option, widget);
}

void UseProgramStyle() {
  // Creates a new instance by name, because setStyle() deletes the application's previous style,
  // which therefore can't serve as the base.
  QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}
