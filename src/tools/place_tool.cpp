// Place: a press puts the brush on the cell under it, one step, and a drag
// does nothing more. The screen view's every button.
#include "document/screen_document.h"
#include "tools/brush.h"
#include "tools/tool_registry.h"

namespace {

class PlaceTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    document().setCurrentScreen(at.screen);
    PlaceBrush(document(), at);
    return Took::Done;
  }
};

}  // namespace

TILEQUILL_TOOL(PlaceTool, "place", "Place")
