// Stage: while the selected metasprite is shown over the screen, a drag
// moves its stage by as many pixels as the pointer moved, as one step.
#include <cmath>

#include "document/screen_document.h"
#include "tools/tool_registry.h"

namespace {

class StageTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    ScreenDocument& doc = document();
    if (!doc.showSprites() || !doc.sprites().hasSelected()) return Took::Declined;
    static const QString kStepName = ScreenDocument::tr("Move Stage");
    doc.BeginSpriteGesture(kStepName);
    from_ = at.pixel;
    startX_ = doc.sprites().stageX;
    startY_ = doc.sprites().stageY;
    return Took::Drag;
  }
  void Move(const ScenePoint& at) override {
    document().SetStage(startX_ + static_cast<int>(std::lround(at.pixel.x() - from_.x())),
                        startY_ + static_cast<int>(std::lround(at.pixel.y() - from_.y())));
  }
  void Release(const ScenePoint&) override { document().EndSpriteGesture(); }

 private:
  QPointF from_;
  int startX_ = 0, startY_ = 0;
};

}  // namespace

TILEQUILL_TOOL(StageTool, "stage", "Move Stage")
