// Attribute pencil: the 16 x 16 area under the pointer takes the selected
// palette set (of the four background ones); a drag paints every area it
// passes over, as one step.
#include "document/screen_document.h"
#include "screen_data/att_table.h"
#include "tools/tool_registry.h"

namespace {

class AttributePencilTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    if (!at.onScreen) return Took::Declined;
    static const QString kStepName = ScreenDocument::tr("Paint Attributes");
    document().setCurrentScreen(at.screen);
    document().BeginGesture(kStepName);
    last_ = at;
    Paint(at);
    return Took::Drag;
  }
  void Move(const ScenePoint& at) override {
    for (const ScenePoint& p : host().Trace(last_, at)) Paint(p);
    last_ = at;
  }
  void Release(const ScenePoint&) override { document().EndGesture(); }

 private:
  void Paint(const ScenePoint& at) {
    if (!at.onScreen) return;
    ScreenDocument& doc = document();
    const auto& table = doc.scene().screens[static_cast<std::size_t>(at.screen)].attributes;
    const int block = CellBlockIndex(at.column, at.row);
    const int shift = CellQuadrantShift(at.column, at.row);
    const int before = table.getAttByte(static_cast<std::int16_t>(block));
    const int after = (before & ~(3 << shift)) | ((doc.paletteSet() & 3) << shift);
    if (after == before) return;
    doc.SetAttributeByteOn(at.screen, block, static_cast<std::uint8_t>(after));
  }

  ScenePoint last_;
};

}  // namespace

TILEQUILL_TOOL(AttributePencilTool, "attribute-pencil", "Pencil")
