// Objects: a press on an object selects it and a drag moves it (one step at
// the release); a press elsewhere places one of the selected type, snapped
// to the grid unless Shift is held; Delete removes the selected object; a
// second press on it soon after the first asks for its fields.
#include "tools/object_tool.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "document/screen_document.h"
#include "tools/tool_registry.h"

namespace {
const char kSnapKey[] = "map/objects/snap";
}  // namespace

int ObjectSnap() { return QSettings().value(QLatin1String(kSnapKey), 8).toInt() == 16 ? 16 : 8; }

void SetObjectSnap(int pixels) { QSettings().setValue(QLatin1String(kSnapKey), pixels == 16 ? 16 : 8); }

int SnappedObjectPixel(double pixel, int snap, bool free) {
  const int p = static_cast<int>(std::floor(pixel));
  if (free || snap <= 1) return p;
  return static_cast<int>(std::floor(static_cast<double>(p) / snap)) * snap;
}

QRect ObjectRect(const ScreenDocument& doc, int index) {
  const SceneObjects& objects = doc.objects();
  if (static_cast<unsigned>(index) >= objects.objects.size()) return {};
  const LevelObject& o = objects.objects[static_cast<std::size_t>(index)];
  // One past a shrunk map's edge is neither framed nor taken by a press.
  if (!ObjectOnMap(o, doc.scene().width, doc.scene().height)) return {};
  int w = kDefaultObjectSide, h = kDefaultObjectSide;
  if (static_cast<unsigned>(o.type) < objects.types.size()) {
    w = objects.types[static_cast<std::size_t>(o.type)].width;
    h = objects.types[static_cast<std::size_t>(o.type)].height;
  }
  return QRect(o.x, o.y, std::max(1, w), std::max(1, h));
}

int ObjectAt(const ScreenDocument& doc, int x, int y) {
  for (int i = static_cast<int>(doc.objects().objects.size()) - 1; i >= 0; --i) {
    if (ObjectRect(doc, i).contains(x, y)) return i;
  }
  return -1;
}

namespace {

class ObjectTool : public Tool {
 public:
  using Tool::Tool;

  Took Press(const ScenePoint& at) override {
    if (at.button != Qt::LeftButton) return Took::Declined;
    ScreenDocument& doc = document();
    const int px = static_cast<int>(std::floor(at.pixel.x()));
    const int py = static_cast<int>(std::floor(at.pixel.y()));
    const int hit = ObjectAt(doc, px, py);
    if (hit >= 0) {
      const bool again = hit == lastPressed_ && clock_.isValid() && clock_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
      lastPressed_ = hit;
      clock_.start();
      doc.setSelectedObject(hit);
      if (again) {
        emit doc.ObjectFieldsWanted(hit);
        return Took::Done;
      }
      const LevelObject& o = doc.objects().objects[static_cast<std::size_t>(hit)];
      dragging_ = hit;
      grabX_ = at.pixel.x() - o.x;
      grabY_ = at.pixel.y() - o.y;
      host().PreviewChanged();
      return Took::Drag;
    }
    lastPressed_ = -1;
    if (doc.objects().types.empty()) {
      host().ShowMessage(QStringLiteral("There are no object types yet: add one in View > Objects."));
      return Took::Done;
    }
    const bool free = (at.modifiers & Qt::ShiftModifier) != 0;
    const int snap = ObjectSnap();
    doc.PlaceObject(doc.selectedObjectType(), SnappedObjectPixel(at.pixel.x(), snap, free),
                    SnappedObjectPixel(at.pixel.y(), snap, free));
    host().PreviewChanged();
    return Took::Done;
  }

  void Move(const ScenePoint& at) override {
    if (dragging_ < 0) return;
    const bool free = (at.modifiers & Qt::ShiftModifier) != 0;
    const int snap = ObjectSnap();
    const Scene& scene = document().scene();
    const int x = std::clamp(SnappedObjectPixel(at.pixel.x() - grabX_, snap, free), 0, scene.width * 256 - 1);
    const int y = std::clamp(SnappedObjectPixel(at.pixel.y() - grabY_, snap, free), 0, scene.height * 240 - 1);
    document().DragObject(dragging_, x, y);
    host().PreviewChanged();
  }

  void Release(const ScenePoint&) override {
    dragging_ = -1;
    document().EndObjectDrag();
    host().PreviewChanged();
  }

  // Escape puts the object back where the drag found it.
  bool Cancel() override {
    if (dragging_ < 0) return false;
    dragging_ = -1;
    document().CancelObjectDrag();
    host().PreviewChanged();
    return true;
  }

  bool takesKey(const QKeyEvent& key) const override {
    return IsDelete(key) && document().selectedObject() >= 0;
  }
  bool KeyPress(const QKeyEvent& key) override {
    if (!IsDelete(key) || document().selectedObject() < 0) return false;
    dragging_ = -1;
    document().DeleteObject(document().selectedObject());
    host().PreviewChanged();
    return true;
  }

  void Paint(ToolPainter& painter) const override {
    const QRect r = ObjectRect(document(), document().selectedObject());
    if (!r.isEmpty()) painter.DrawFrame(r);
  }

  QString status() const override {
    return QStringLiteral("Objects: a press places one (Shift: off the grid), a drag moves one, Delete removes it");
  }

 private:
  static bool IsDelete(const QKeyEvent& key) {
    return key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace;
  }
  int dragging_ = -1;
  double grabX_ = 0, grabY_ = 0;
  int lastPressed_ = -1;
  QElapsedTimer clock_;
};

}  // namespace

TILEQUILL_TOOL(ObjectTool, "object", "Object")
