// Pick: the tile under the press becomes the brush; with the metatile brush,
// the metatile of the area under it, when the set has one. The screen picked
// on becomes the current one.
#include "document/screen_document.h"
#include "scene/metatiles.h"
#include "tools/tool_registry.h"

namespace {

class PickTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    ScreenDocument& doc = document();
    if (!at.onScreen) return Took::Declined;
    if (doc.metatileBrush()) {
      const int found = FindMetatile(doc.metatiles(), AreaOf(doc.scene(), at.screen, at.column / 2, at.row / 2));
      if (found >= 0) doc.setSelectedMetatile(found);
    } else {
      const auto& names = doc.scene().screens[static_cast<std::size_t>(at.screen)].names;
      doc.setSelectedTile(names.getByte(static_cast<std::int16_t>(at.row * kScreenColumns + at.column)));
    }
    doc.setCurrentScreen(at.screen);
    return Took::Done;
  }
};

}  // namespace

TILEQUILL_TOOL(PickTool, "pick", "Pick")
