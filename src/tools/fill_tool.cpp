// Fill: the 4-connected cells of the pressed tile get the selected one, as
// one step: within the screen in the screen view, across the whole map in
// the map window.
#include "document/screen_document.h"
#include "tools/tool_registry.h"

namespace {

class FillTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    ScreenDocument& doc = document();
    if (!at.onScreen) return Took::Declined;
    doc.setCurrentScreen(at.screen);
    doc.FillCellsOn(at.screen, at.column, at.row, static_cast<std::uint8_t>(doc.selectedTile()),
                    host().reach() == ToolHost::Reach::Map);
    return Took::Done;
  }
};

}  // namespace

TILEQUILL_TOOL(FillTool, "fill", "Fill")
