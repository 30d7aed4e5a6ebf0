#include "display/kept.h"

#include <QAction>

QString ShownState(const QGroupBox& box) { return QLatin1Char('G') + box.title(); }

QString ShownState(const QScrollBar& bar) {
  if (bar.underMouse() || bar.hasFocus() || bar.isSliderDown()) return QString();
  return QStringLiteral("%1 %2 %3 %4 %5")
      .arg(bar.minimum())
      .arg(bar.maximum())
      .arg(bar.pageStep())
      .arg(bar.sliderPosition())
      .arg(bar.value());
}

// A button shows the pointer over it and its focus as a whole, so those
// are part of its state; a press is over too soon to keep.
QString ShownState(const QAbstractButton& button) {
  if (button.isDown()) return QString();
  const auto* box = qobject_cast<const QCheckBox*>(&button);
  const int checked = box ? static_cast<int>(box->checkState()) : button.isChecked() ? 2 : 0;
  const QString text = button.text();
  QString state;
  state.reserve(text.size() + 5);
  state += QLatin1Char(static_cast<char>('0' + checked));
  state += QLatin1Char(button.underMouse() ? 'm' : '-');
  state += QLatin1Char(button.hasFocus() ? 'f' : '-');
  state += QLatin1Char(button.window()->testAttribute(Qt::WA_KeyboardFocusChange) ? 'k' : '-');
  state += QLatin1Char(' ');
  state += text;
  return state;
}

QString ShownState(const QLabel& label) {
  if (!label.pixmap().isNull()) return QString();
  return QStringLiteral("%1 %2 ").arg(static_cast<int>(label.alignment())).arg(label.wordWrap()) +
         label.text();
}

QString ShownState(const QMenuBar& bar) {
  // Alt shows the menus' mnemonics; an open or highlighted menu shows itself.
  if (bar.underMouse() || bar.hasFocus() || bar.activeAction() ||
      (QGuiApplication::keyboardModifiers() & Qt::AltModifier)) {
    return QString();
  }
  QString state = QStringLiteral("M");
  for (const QAction* action : bar.actions()) {
    state += QStringLiteral("%1%2%3")
                 .arg(action->isVisible() ? 'v' : '-')
                 .arg(action->isEnabled() ? 'e' : '-')
                 .arg(action->isSeparator() ? 's' : '-') +
             action->text() + QLatin1Char('\n');
  }
  return state;
}

namespace {

// The siblings under the widget (before it among the parent's children).
QList<QWidget*> SiblingsUnder(const QWidget& widget) {
  QList<QWidget*> under;
  const QWidget* parent = widget.parentWidget();
  if (!parent) return under;
  for (QObject* object : parent->children()) {
    if (object == &widget) break;
    auto* sibling = qobject_cast<QWidget*>(object);
    if (sibling && !sibling->isWindow() && !sibling->isHidden() &&
        sibling->geometry().intersects(widget.geometry())) {
      under.append(sibling);
    }
  }
  return under;
}

// The widget drawn alone, by the style, over nothing.
QImage Alone(QWidget& widget, qreal ratio) {
  QImage alone(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  alone.setDevicePixelRatio(ratio);
  alone.fill(Qt::transparent);
  widget.render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
  return alone;
}

// Whether the picture is clear in the rectangle (in widget coordinates).
bool ClearIn(const QImage& alone, const QRect& rect) {
  const qreal ratio = alone.devicePixelRatio();
  const QRect pixels = QRect(rect.topLeft() * ratio, rect.size() * ratio).intersected(alone.rect());
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      if (qAlpha(row[x]) != 0) return false;
    }
  }
  return true;
}

}  // namespace

bool KeptPicture::PaintKept(QWidget& widget, const QString& state, QPaintEvent* event) {
  const QWidget* parent = widget.parentWidget();
  if (state.isEmpty() || picture_.isNull() || state_ != state ||
      picture_.devicePixelRatio() != widget.devicePixelRatioF() ||
      (parent && parent->size() != parentSize_)) {
    return false;
  }
  QPainter painter(&widget);
  if (!showsThrough_.isEmpty()) painter.setClipRegion(event->region() - showsThrough_);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const qreal ratio = picture_.devicePixelRatio();
  const QRect area = event->rect();
  painter.drawImage(area.topLeft(), picture_,
                    QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
  return true;
}

void KeptPicture::AfterStylePaint(QWidget& widget, std::function<QString()> state) {
  for (QObject* child : widget.children()) {
    if (auto* kept = dynamic_cast<KeptPicture*>(child)) kept->picture_ = QImage();
  }
  if (const QWidget* parent = widget.parentWidget()) {
    bool above = false;
    for (QObject* object : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(object);
      if (above && sibling && sibling->geometry().intersects(widget.geometry())) {
        if (auto* kept = dynamic_cast<KeptPicture*>(sibling)) kept->picture_ = QImage();
      }
      above = above || object == &widget;
    }
  }
  // A picture pays off only for a look that paints more than once: a label
  // whose text changes at every paint (the selected tile's number under a
  // drag) would only draw each picture for nothing.
  const QString now = state();
  if (now != state_) picture_ = QImage();  // of a look no longer shown
  if (keepPending_ || now.isEmpty() || now == refused_) return;
  if (now != styled_) {
    styled_ = now;
    return;
  }
  keepPending_ = true;
  QMetaObject::invokeMethod(
      &widget,
      [this, &widget, state] {
        keepPending_ = false;
        const QString now = state();
        if (!now.isEmpty() && widget.isVisible()) Keep(widget, now);
      },
      Qt::QueuedConnection);
}

// Where a sibling lies under the control, the picture is exact if either of
// the two is clear there: the sibling draws nothing there (the parent shows),
// or the control draws nothing there (the sibling shows, so that part is
// never painted from the picture). Otherwise the style draws the control
// every time.
bool KeptPicture::Overlaps(QWidget& widget, qreal ratio, QRegion* showsThrough) {
  QImage self;
  for (QWidget* sibling : SiblingsUnder(widget)) {
    auto* kept = dynamic_cast<KeptPicture*>(sibling);
    if (kept) kept->drawing_ = true;
    const QImage under = Alone(*sibling, ratio);
    if (kept) kept->drawing_ = false;
    const QRect overlap = sibling->geometry().intersected(widget.geometry());
    if (ClearIn(under, overlap.translated(-sibling->pos()))) continue;
    if (self.isNull()) self = Alone(widget, ratio);
    if (!ClearIn(self, overlap.translated(-widget.pos()))) return false;
    *showsThrough += overlap.translated(-widget.pos());
  }
  return true;
}

// The picture holds what the parent paints under the control, over the
// parent's window background (the main window's parents paint nothing under
// theirs), then the control itself.
void KeptPicture::Keep(QWidget& widget, const QString& state) {
  const qreal ratio = widget.devicePixelRatioF();
  drawing_ = true;
  QRegion showsThrough;
  if (!Overlaps(widget, ratio, &showsThrough)) {
    drawing_ = false;
    picture_ = QImage();
    refused_ = state;
    return;
  }
  QImage picture(widget.size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  QWidget* parent = widget.parentWidget();
  if (parent) {
    parent->render(&picture, QPoint(), QRegion(widget.geometry()), QWidget::DrawWindowBackground);
    parentSize_ = parent->size();
  } else {
    picture.fill(widget.palette().window().color());
  }
  widget.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
  drawing_ = false;
  picture_ = picture;
  state_ = state;
  showsThrough_ = showsThrough;
}
