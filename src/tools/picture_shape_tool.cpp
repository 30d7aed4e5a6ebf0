// Line, Rectangle and Filled Rectangle on the host's picture: a drag shows
// the shape from the press to the pointer, and the release draws it in the
// selected colour, as one step. Escape drops it.
#include "document/screen_document.h"
#include "tools/picture_tool.h"
#include "tools/shape_tool.h"
#include "tools/tool_registry.h"

namespace {

class PictureShapeTool : public Tool {
 public:
  PictureShapeTool(ToolHost& host, Shape shape) : Tool(host), shape_(shape) {}
  Took Press(const ScenePoint& at) override {
    PixelPicture* picture = host().picture();
    from_ = to_ = PicturePixel(at);
    if (!picture || !InPicture(*picture, from_)) return Took::Declined;
    active_ = true;
    picture->Preview(Points(), document().selectedColour());
    return Took::Drag;
  }
  void Move(const ScenePoint& at) override {
    PixelPicture* picture = host().picture();
    const PixelPoint to = PicturePixel(at);
    if (!picture || !active_ || to == to_) return;
    to_ = to;
    picture->Preview(Points(), document().selectedColour());
  }
  void Release(const ScenePoint& at) override {
    PixelPicture* picture = host().picture();
    if (!picture || !active_) return;
    active_ = false;
    to_ = PicturePixel(at);
    picture->Preview({}, 0);
    static const QString kLine = ScreenDocument::tr("Line");
    static const QString kRectangle = ScreenDocument::tr("Rectangle");
    picture->Draw(Points(), document().selectedColour(), shape_ == Shape::Line ? kLine : kRectangle);
  }
  bool Cancel() override {
    if (!active_) return false;
    active_ = false;
    if (PixelPicture* picture = host().picture()) picture->Preview({}, 0);
    return true;
  }

 private:
  std::vector<PixelPoint> Points() const { return ShapePixels(shape_, from_, to_); }

  Shape shape_;
  bool active_ = false;
  PixelPoint from_, to_;
};

class PictureLineTool : public PictureShapeTool {
 public:
  explicit PictureLineTool(ToolHost& host) : PictureShapeTool(host, Shape::Line) {}
};
class PictureRectangleTool : public PictureShapeTool {
 public:
  explicit PictureRectangleTool(ToolHost& host) : PictureShapeTool(host, Shape::Rectangle) {}
};
class PictureFilledRectangleTool : public PictureShapeTool {
 public:
  explicit PictureFilledRectangleTool(ToolHost& host) : PictureShapeTool(host, Shape::FilledRectangle) {}
};

}  // namespace

TILEQUILL_TOOL(PictureLineTool, "picture-line", "Line")
TILEQUILL_TOOL(PictureRectangleTool, "picture-rectangle", "Rectangle")
TILEQUILL_TOOL(PictureFilledRectangleTool, "picture-filled-rectangle", "Filled Rectangle")
