#include "editors/map_workspace.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QSignalBlocker>
#include <QToolBar>

#include "document/screen_document.h"
#include "display/colour_qt.h"
#include "editors/frm_map.h"
#include "render/nes_colours.h"
#include "tools/object_tool.h"

namespace {

struct ModeInfo {
  const char* name;  // object name, and its part of the settings keys
  const char* caption;
  Qt::Key key;
};
constexpr ModeInfo kModes[kMapModes] = {
    {"Tiles", "Tiles", Qt::Key_T},
    {"Pixels", "Pixels", Qt::Key_P},
    {"Attributes", "Attributes", Qt::Key_A},
    {"Properties", "Properties", Qt::Key_K},
    {"Objects", "Objects", Qt::Key_O},
};

struct ToolInfoRow {
  const char* name;
  const char* caption;
  QKeyCombination key;
  const char* ids[kMapModes];  // Tiles, Pixels, Attributes, Properties, Objects
};
const ToolInfoRow kTools[kMapTools] = {
    {"Pencil", "Pencil", QKeyCombination(Qt::Key_B),
     {"paint", "pixel-pencil", "attribute-pencil", "property-pencil", "object"}},
    {"Line", "Line", QKeyCombination(Qt::Key_L), {"tile-line", "pixel-line", "attribute-line", nullptr}},
    {"Rectangle", "Rectangle", QKeyCombination(Qt::Key_R),
     {"tile-rectangle", "pixel-rectangle", "attribute-rectangle", nullptr}},
    {"FilledRectangle", "Filled Rectangle", QKeyCombination(Qt::SHIFT, Qt::Key_R),
     {"tile-filled-rectangle", "pixel-filled-rectangle", "attribute-filled-rectangle", nullptr}},
    {"Fill", "Fill", QKeyCombination(Qt::Key_G), {"fill", "pixel-fill", "attribute-fill", nullptr}},
    {"Pick", "Pick", QKeyCombination(Qt::Key_I), {"pick", "pixel-pick", "attribute-pick", nullptr}},
    {"Select", "Select", QKeyCombination(Qt::Key_S), {"select", "select", "select", "select"}},
    // Text types tiles in every mode.
    {"Text", "Text", QKeyCombination(Qt::Key_X), {"text", "text", "text", "text"}},
};

const char kModeKey[] = "map/mode";
const char kKeepOtherUsesKey[] = "map/keepOtherUses";
QString ToolKey(MapMode mode) {
  return QStringLiteral("map/tool/%1").arg(QLatin1String(kModes[static_cast<int>(mode)].name));
}

// A remembered name back to its place in a table, or the fallback for a
// name this version doesn't know (a settings file from another one).
template <typename Row, int N>
int IndexOfName(const Row (&rows)[N], const QString& name, int fallback) {
  for (int i = 0; i < N; ++i) {
    if (name == QLatin1String(rows[i].name)) return i;
  }
  return fallback;
}

}  // namespace

const char* MapToolId(MapMode mode, MapTool tool) {
  return kTools[static_cast<int>(tool)].ids[static_cast<int>(mode)];
}

// --- ColourBar

ColourBar::ColourBar(ScreenDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("colourBar"));
  setToolTip(QStringLiteral("Colours 1-4, palette set [ ]"));
  connect(&doc_, &ScreenDocument::Changed, this, [this](const DocumentChange& change) {
    if (change.paletteSet || change.look || change.touches(TableKind::Palette)) update();
  });
}

QSize ColourBar::sizeHint() const { return QSize(4 * 20 + 2, 22); }

void ColourBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Scene& scene = doc_.scene();
  const int set = doc_.paletteSet() & 3;
  const int w = (width() - 2) / 4;
  for (int c = 0; c < 4; ++c) {
    // Colour 0 of every set shows the backdrop, as the NES draws it.
    const std::uint8_t index = scene.palette.getPalette(static_cast<std::int16_t>(c == 0 ? 0 : 4 * set + c));
    const QRect r(1 + c * w, 1, w, height() - 2);
    painter.fillRect(r, ToQColor(NesColour(index, doc_.look(), doc_.nesView())));
    if (c == doc_.selectedColour()) {
      painter.setPen(QPen(Qt::white, 2));
      painter.drawRect(r.adjusted(1, 1, -1, -1));
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
}

void ColourBar::mousePressEvent(QMouseEvent* event) {
  const int w = std::max(1, (width() - 2) / 4);
  const int c = (static_cast<int>(event->position().x()) - 1) / w;
  if (c >= 0 && c < 4) doc_.setSelectedColour(c);
}

// --- MapWorkspace

MapWorkspace::MapWorkspace(QWidget& window, QToolBar& bar, QToolBar& options, MapView& view, ScreenDocument& doc)
    : QObject(&window), view_(view), doc_(doc) {
  QSettings settings;
  mode_ = static_cast<MapMode>(
      IndexOfName(kModes, settings.value(QLatin1String(kModeKey)).toString(), static_cast<int>(MapMode::Tiles)));
  for (int m = 0; m < kMapModes; ++m) {
    const auto mode = static_cast<MapMode>(m);
    int t = IndexOfName(kTools, settings.value(ToolKey(mode)).toString(), static_cast<int>(MapTool::Pencil));
    if (!MapToolId(mode, static_cast<MapTool>(t))) t = static_cast<int>(MapTool::Pencil);
    tools_[static_cast<std::size_t>(m)] = static_cast<MapTool>(t);
  }

  auto* modes = new QActionGroup(this);
  for (int m = 0; m < kMapModes; ++m) {
    QAction* action = bar.addAction(QLatin1String(kModes[m].caption));
    action->setObjectName(QStringLiteral("cmdMode%1").arg(QLatin1String(kModes[m].name)));
    action->setCheckable(true);
    action->setShortcut(QKeySequence(kModes[m].key));
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), action->shortcut().toString()));
    modes->addAction(action);
    connect(action, &QAction::triggered, this, [this, m] { setMode(static_cast<MapMode>(m)); });
    modeActions_[static_cast<std::size_t>(m)] = action;
  }
  bar.addSeparator();
  auto* tools = new QActionGroup(this);
  for (int t = 0; t < kMapTools; ++t) {
    QAction* action = bar.addAction(QLatin1String(kTools[t].caption));
    action->setObjectName(QStringLiteral("cmdTool%1").arg(QLatin1String(kTools[t].name)));
    action->setCheckable(true);
    action->setShortcut(QKeySequence(kTools[t].key));
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), action->shortcut().toString()));
    tools->addAction(action);
    connect(action, &QAction::triggered, this, [this, t] { setTool(static_cast<MapTool>(t)); });
    toolActions_[static_cast<std::size_t>(t)] = action;
  }
  bar.addSeparator();
  bar.addWidget(new ColourBar(doc_, &bar));
  QAction* keep = options.addAction(QStringLiteral("Keep Other Uses"));
  keep->setObjectName(QStringLiteral("cmdKeepOtherUses"));
  keep->setCheckable(true);
  keep->setToolTip(QStringLiteral("Drawing pixels into a tile other places use too draws into a copy of it"));
  keep->setChecked(settings.value(QLatin1String(kKeepOtherUsesKey), false).toBool());
  view_.setKeepOtherUses(keep->isChecked());
  connect(keep, &QAction::toggled, this, [this](bool on) {
    view_.setKeepOtherUses(on);
    QSettings().setValue(QLatin1String(kKeepOtherUsesKey), on);
  });
  options.addSeparator();
  property_ = new QComboBox(&options);
  property_->setObjectName(QStringLiteral("cboProperty"));
  property_->setToolTip(QStringLiteral("The property the Properties mode paints"));
  options.addWidget(property_);
  const auto names = [this] {
    const QSignalBlocker quiet(property_);
    const auto& flags = doc_.metatiles().flags;
    for (int i = 0; i < kMetatileFlags; ++i) {
      const QString name = QString::fromStdString(flags[static_cast<std::size_t>(i)]);
      if (property_->count() <= i) {
        property_->addItem(name);
      } else if (property_->itemText(i) != name) {
        property_->setItemText(i, name);
      }
    }
    property_->setCurrentIndex(doc_.selectedProperty());
  };
  names();
  connect(&doc_, &ScreenDocument::Changed, property_, [names](const DocumentChange& change) {
    // A property painted changes no name.
    if (change.metatiles && change.metatile < 0) names();
  });
  connect(property_, &QComboBox::currentIndexChanged, this, [this](int bit) { doc_.setSelectedProperty(bit); });
  options.addSeparator();
  auto* snap = new QComboBox(&options);
  snap->setObjectName(QStringLiteral("cboObjectSnap"));
  snap->setToolTip(QStringLiteral("The grid objects are placed on (Shift: off the grid)"));
  snap->addItem(QStringLiteral("Snap 8"), 8);
  snap->addItem(QStringLiteral("Snap 16"), 16);
  snap->setCurrentIndex(ObjectSnap() == 16 ? 1 : 0);
  connect(snap, &QComboBox::currentIndexChanged, this, [snap](int i) { SetObjectSnap(snap->itemData(i).toInt()); });
  objectSnap_ = options.addWidget(snap) ? snap : nullptr;

  // The colour and set keys are the window's, like the tools'.
  auto key = [&window, this](QKeySequence sequence, const char* name, std::function<void()> run) {
    auto* action = new QAction(&window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(sequence);
    connect(action, &QAction::triggered, this, std::move(run));
    window.addAction(action);
  };
  for (int c = 0; c < 4; ++c) {
    static const char* const kNames[] = {"cmdColour0", "cmdColour1", "cmdColour2", "cmdColour3"};
    key(QKeySequence(Qt::Key_1 + c), kNames[c], [this, c] { doc_.setSelectedColour(c); });
  }
  key(QKeySequence(Qt::Key_BracketLeft), "cmdSetDown", [this] { doc_.setPaletteSet(((doc_.paletteSet() & 3) + 3) % 4); });
  key(QKeySequence(Qt::Key_BracketRight), "cmdSetUp", [this] { doc_.setPaletteSet(((doc_.paletteSet() & 3) + 1) % 4); });
  Apply();
}

// Mode and tool stay while a button is held: the drag under way finishes
// as the tool it began with.
void MapWorkspace::setMode(MapMode mode) {
  if (mode != mode_ && !view_.tools().dragging()) {
    mode_ = mode;
    QSettings().setValue(QLatin1String(kModeKey), QLatin1String(kModes[static_cast<int>(mode)].name));
  }
  Apply();
}

bool MapWorkspace::setTool(MapTool tool) {
  if (!MapToolId(mode_, tool) || view_.tools().dragging()) {
    Apply();
    return false;
  }
  tools_[static_cast<std::size_t>(mode_)] = tool;
  QSettings().setValue(ToolKey(mode_), QLatin1String(kTools[static_cast<int>(tool)].name));
  Apply();
  return true;
}

void MapWorkspace::Apply() {
  for (int m = 0; m < kMapModes; ++m) modeActions_[static_cast<std::size_t>(m)]->setChecked(m == static_cast<int>(mode_));
  for (int t = 0; t < kMapTools; ++t) {
    QAction* action = toolActions_[static_cast<std::size_t>(t)];
    action->setEnabled(MapToolId(mode_, static_cast<MapTool>(t)) != nullptr);
    action->setChecked(t == static_cast<int>(tool()));
  }
  property_->setEnabled(mode_ == MapMode::Properties);
  doc_.setPropertyMode(mode_ == MapMode::Properties);
  const char* id = MapToolId(mode_, tool());
  if (view_.tools().chosen() != id) view_.tools().Choose(id);
  view_.setShowSets(mode_ == MapMode::Attributes);
  doc_.setPlacingObjects(mode_ == MapMode::Objects);
  if (objectSnap_) objectSnap_->setEnabled(mode_ == MapMode::Objects);
}
