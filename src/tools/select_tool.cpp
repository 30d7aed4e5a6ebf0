// Select: a drag selects the rectangle of cells between the press and the
// pointer, across screens where the view shows several. Cut, Copy, Paste and
// Delete are the host's commands on what is selected.
#include "document/screen_document.h"
#include "tools/tool_registry.h"

namespace {

class SelectTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    if (!at.onScreen) return Took::Declined;
    fromColumn_ = at.mapColumn;
    fromRow_ = at.mapRow;
    host().Select({at.mapColumn, at.mapRow, 1, 1});
    return Took::Drag;
  }
  void Move(const ScenePoint& at) override {
    if (!at.onScreen) return;
    host().Select(RectBetween(document().scene(), fromColumn_, fromRow_, at.mapColumn, at.mapRow));
  }

 private:
  int fromColumn_ = 0, fromRow_ = 0;
};

}  // namespace

TILEQUILL_TOOL(SelectTool, "select", "Select")
