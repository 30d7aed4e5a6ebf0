// Pixel pencil: the selected colour goes into the pixel under the pointer,
// in the tile its cell shows, so every cell showing that tile changes with
// it. A drag draws every pixel of the way, as one step.
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/screen_document.h"
#include "tools/tool_registry.h"

namespace {

class PixelPencilTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    if (!at.onScreen) return Took::Declined;
    ScreenDocument& doc = document();
    doc.setCurrentScreen(at.screen);
    static const QString kStepName = ScreenDocument::tr("Draw Pixels");
    doc.BeginGesture(kStepName);
    last_ = Whole(at.pixel);
    Draw(last_);
    return Took::Drag;
  }
  void Move(const ScenePoint& at) override {
    const QPoint to = Whole(at.pixel);
    // Pointer events come further apart than pixels: the way between is
    // walked pixel by pixel so that a stroke has no gaps.
    const QPoint way = to - last_;
    const int steps = std::max(std::abs(way.x()), std::abs(way.y()));
    for (int i = 1; i <= steps; ++i) {
      Draw(QPoint(last_.x() + static_cast<int>(std::lround(way.x() * static_cast<double>(i) / steps)),
                  last_.y() + static_cast<int>(std::lround(way.y() * static_cast<double>(i) / steps))));
    }
    last_ = to;
  }
  void Release(const ScenePoint&) override { document().EndGesture(); }
  bool Cancel() override { return false; }

 private:
  static QPoint Whole(const QPointF& p) {
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
  }
  void Draw(QPoint pixel) {
    ScreenDocument& doc = document();
    const Scene& scene = doc.scene();
    if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= scene.width * 256 || pixel.y() >= scene.height * 240) return;
    const int screen = (pixel.y() / 240) * scene.width + pixel.x() / 256;
    const int column = (pixel.x() % 256) / 8, row = (pixel.y() % 240) / 8;
    const auto& names = scene.screens[static_cast<std::size_t>(screen)].names;
    const int tile = names.getByte(static_cast<std::int16_t>(row * kScreenColumns + column));
    doc.SetPixel(tile, pixel.x() % 8, pixel.y() % 8, doc.selectedColour());
  }

  QPoint last_;
};

}  // namespace

TILEQUILL_TOOL(PixelPencilTool, "pixel-pencil", "Pencil")
