// The main window: layout, start-up, the refresh operations, the grids,
// greyscale, About and ending the program.
#include "main_window/frm_main.h"
#include "display/file_names.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <filesystem>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QScrollBar>
#include <QThread>

#include "main_window/file_watcher.h"
#include "main_window/text_tiles.h"
#include "display/save_progress.h"
#include "display/undo_actions.h"
#include "render/metatile_render.h"
#include "render/render.h"
#include "display/canvas_widget.h"
#include "display/colour_qt.h"
#include "display/kept.h"
#include "display/swatch.h"
#include "editors/frm_hex_viewer.h"

namespace {

// The client area holds every control with a few pixels to spare on the
// right and at the bottom; the frame and menu bar come on top of it.
constexpr int kClientWidth = 709;
constexpr int kClientHeight = 397;

constexpr Colour kNatGridTextColour = 0x00FF0000;  // blue
constexpr Colour kAttGridTextColour = 0x000000FF;  // red

struct PpuMaskBox {
  const char* name;
  int x;
  bool enabled;
  const char* toolTip;
};

// PPUMASK bits 7 down to 0. Greyscale works in both views; the others only
// with the NES view on (nes_view_ui.cpp).
constexpr PpuMaskBox kPpuMaskBoxes[] = {
    {"chkIntBlue", 16, false, "Intensify blues (and darken other colors)"},
    {"chkIntGreen", 32, false, "Intensify greens (and darken other colors)"},
    {"chkIntRed", 48, false, "Intensify reds (and darken other colors)"},
    {"chkEnSprRend", 64, false, "Enable sprite rendering"},
    {"chkEnBkgRend", 80, false, "Enable background rendering"},
    {"chkDisSprClip", 96, false, "Disable sprite clipping in leftmost 8 pixels of screen"},
    {"chkDisBkgClip", 112, false, "Disable background clipping in leftmost 8 pixels of screen"},
    {"chkGreyscale", 128, true, "0: normal color; 1: grayscale"},
};

// "name(index)", built without a format string: the window names over a
// hundred of its controls this way as it starts.
QString Indexed(const char* name, int index) {
  return QLatin1String(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int w, int h) {
  auto* button = new Kept<QPushButton>(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(x, y, w, h);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int w, int h) {
  auto* box = new Kept<QCheckBox>(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(x, y, w, h);
  return box;
}

QScrollBar* MakeScrollBar(QWidget* parent, const char* name, int x, int y) {
  auto* bar = new Kept<QScrollBar>(Qt::Horizontal, parent);
  bar->setObjectName(QLatin1String(name));
  bar->setGeometry(x, y, 97, 17);
  bar->setRange(0, 255);
  bar->setValue(0);
  return bar;
}

void SetTextColour(QWidget* widget, Colour colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, ToQColor(colour));
  widget->setPalette(pal);
}

// The window icon, in the one size the window system is given, held as
// plain RGBA bytes: the window takes them as they are, with no image reader
// to find and no picture to decode. A program that has not registered the
// icons (a test, a benchmark) gets no icon.
QIcon ProgramIcon() {
  constexpr int kSide = 48;
  const QResource pixels(QStringLiteral(":/icons/tilequill-48.rgba"));
  if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression ||
      pixels.size() != kSide * kSide * 4) {
    return QIcon();
  }
  const QImage image(pixels.data(), kSide, kSide, QImage::Format_RGBA8888);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

frmMain::frmMain(ScreenDocument& document, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      doc(document) {
  ShowProgressOfLongSaves();
  BuildControls();
  BuildMenus();
  ConnectEditorOpeners();
  setAcceptDrops(true);
  watcher = new FileWatcher(doc, this);
  connect(&doc, &ScreenDocument::Changed, this, &frmMain::OnDocumentChanged);
  connect(&doc, &ScreenDocument::ModifiedChanged, this, &frmMain::ShowModified);
  Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::BuildControls() {
  // The first frame doesn't need the icon: decoding it and handing it to the
  // window system wait until the window is up.
  QMetaObject::invokeMethod(this, [this] { setWindowIcon(ProgramIcon()); }, Qt::QueuedConnection);
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  picNameTable = new CanvasWidget(client, QStringLiteral("picNameTable"), 256, 240,
                                  SystemWindowColour());
  picNameTable->move(16, 24);
  picPatternTable = new CanvasWidget(client, QStringLiteral("picPatternTable"), 128, 128,
                                     SystemWindowColour());
  picPatternTable->move(304, 24);
  picAttributeTable = new CanvasWidget(client, QStringLiteral("picAttributeTable"), 256, 240,
                                       SystemWindowColour());
  picAttributeTable->move(448, 24);
  picSelectedTile = new CanvasWidget(client, QStringLiteral("picSelectedTile"), 64, 64,
                                     SystemMenuColour());
  picSelectedTile->move(336, 232);

  for (int i = 0; i < 32; ++i) {
    lblPal[i] = new Swatch(client, Indexed("lblPal", i), true);
    lblPal[i]->setGeometry(448 + 16 * (i % 16), i < 16 ? 296 : 312, 17, 17);
  }

  // The four tables' labels, in the order of TableKind, then the tile number.
  struct LabelPlace {
    int x, y, w, h;
  };
  constexpr LabelPlace kLabels[] = {
      {16, 266, 256, 17}, {304, 176, 128, 41}, {448, 266, 256, 17}, {448, 330, 256, 17}, {304, 232, 24, 17}};
  for (int i = 0; i < 5; ++i) {
    const LabelPlace& place = kLabels[i];
    const QString caption =
        i < kTableKinds ? QString::fromUtf8(TableCaption(static_cast<TableKind>(i))) : QStringLiteral("#00");
    lblPicLabels[i] = new Kept<QLabel>(caption, client);
    lblPicLabels[i]->setObjectName(Indexed("lblPicLabels", i));
    lblPicLabels[i]->setGeometry(place.x, place.y, place.w, place.h);
    lblPicLabels[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  // A long file name under the pattern table wraps onto the label's second line.
  lblPicLabels[1]->setWordWrap(true);

  cmdShiftUp = MakeButton(client, "cmdShiftUp", QStringLiteral("/\\"), 128, 8, 30, 15);
  cmdShiftDown = MakeButton(client, "cmdShiftDown", QStringLiteral("\\/"), 128, 288, 30, 15);
  cmdShiftLeft = MakeButton(client, "cmdShiftLeft", QStringLiteral("<"), 0, 128, 15, 30);
  cmdShiftRight = MakeButton(client, "cmdShiftRight", QStringLiteral(">"), 272, 128, 15, 30);
  cmdPrevPal = MakeButton(client, "cmdPrevPal", QStringLiteral("<-"), 304, 154, 41, 17);
  cmdEditPatTable = MakeButton(client, "cmdEditPatTable", QStringLiteral("Edit"), 348, 154, 41, 17);
  cmdNextPal = MakeButton(client, "cmdNextPal", QStringLiteral("->"), 392, 154, 41, 17);
  cmdViewHex = MakeButton(client, "cmdViewHex", QStringLiteral("View Hex"), 16, 288, 81, 17);

  auto* fraNatGrid = new Kept<QGroupBox>(QStringLiteral("Grids"), client);
  fraNatGrid->setObjectName(QStringLiteral("fraNatGrid"));
  fraNatGrid->setGeometry(16, 312, 177, 81);
  chkGridNAT = MakeCheckBox(fraNatGrid, "chkGridNAT", QStringLiteral("x NAT"), 8, 24, 65, 12);
  SetTextColour(chkGridNAT, kNatGridTextColour);
  hscrollNAT = MakeScrollBar(fraNatGrid, "hscrollNAT", 72, 23);
  chkGridATT = MakeCheckBox(fraNatGrid, "chkGridATT", QStringLiteral("x ATT"), 8, 48, 65, 20);
  SetTextColour(chkGridATT, kAttGridTextColour);
  // "x NAT" is only 12 pixels high: the usual indicator would lose its edges,
  // and the two boxes should look alike.
  fraNatGrid->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 10px; height: 10px; }"));
  hscrollATT = MakeScrollBar(fraNatGrid, "hscrollATT", 72, 47);

  auto* fraPPU2001 = new Kept<QGroupBox>(QStringLiteral(" PPUMASK ($2001)"), client);
  fraPPU2001->setObjectName(QStringLiteral("fraPPU2001"));
  fraPPU2001->setGeometry(208, 336, 161, 57);
  for (const PpuMaskBox& item : kPpuMaskBoxes) {
    QCheckBox* box = MakeCheckBox(fraPPU2001, item.name, QString(), item.x, 24, 17, 17);
    box->setEnabled(item.enabled);
    box->setToolTip(QLatin1String(item.toolTip));
    if (item.enabled) chkGreyscale = box;
    ppuMaskBoxes[static_cast<std::size_t>(7 - (&item - kPpuMaskBoxes))] = box;
  }

  // Element 0 of each grid array; the others are made from it at start-up.
  auto firstLine = [this](const char* name, int x1, int y1, int x2, int y2) {
    return picNameTable->addLine(LineShape{Indexed(name, 0), x1, y1, x2, y2, 0, false});
  };
  natGridLines = {firstLine("lineVertNAT", 8, 0, 8, 240), firstLine("lineHorizNAT", 0, 8, 256, 8)};
  attGridLines = {firstLine("lineVertATT", 32, 0, 32, 240),
                  firstLine("lineHorizATT", 0, 32, 256, 32)};

  BuildScreenTools();
  connect(picPatternTable, &CanvasWidget::MouseDown, this, &frmMain::picPatternTable_MouseDown);
  connect(cmdShiftUp, &QPushButton::clicked, this, &frmMain::cmdShiftUp_Click);
  connect(cmdShiftDown, &QPushButton::clicked, this, &frmMain::cmdShiftDown_Click);
  connect(cmdShiftLeft, &QPushButton::clicked, this, &frmMain::cmdShiftLeft_Click);
  connect(cmdShiftRight, &QPushButton::clicked, this, &frmMain::cmdShiftRight_Click);
  connect(cmdPrevPal, &QPushButton::clicked, this, &frmMain::cmdPrevPal_Click);
  connect(cmdNextPal, &QPushButton::clicked, this, &frmMain::cmdNextPal_Click);
  connect(cmdViewHex, &QPushButton::clicked, this, &frmMain::cmdViewHex_Click);
  // toggled, not clicked: unticking the other grid box from code must run its
  // handler just as a click does, so that its grid goes away.
  connect(chkGridNAT, &QCheckBox::toggled, this, &frmMain::chkGridNAT_Click);
  connect(chkGridATT, &QCheckBox::toggled, this, &frmMain::chkGridATT_Click);
  connect(hscrollNAT, &QScrollBar::valueChanged, this, &frmMain::hscrollNAT_Change);
  connect(hscrollATT, &QScrollBar::valueChanged, this, &frmMain::hscrollATT_Change);
  connect(chkGreyscale, &QCheckBox::toggled, this, &frmMain::chkGreyscale_Click);
  ConnectPpuMaskBoxes();
}

void frmMain::BuildMenus() {
  auto* bar = new Kept<QMenuBar>(this);
  setMenuBar(bar);
  bar->setObjectName(QStringLiteral("menuBar"));

  QMenu* menuFile = bar->addMenu(QStringLiteral("File"));
  menuFile->setObjectName(QStringLiteral("menuFile"));
  menuFile->menuAction()->setObjectName(QStringLiteral("menuFile"));
  BuildFileMenu(menuFile);
  BuildRecentMenu(menuFile);
  BuildExtraFileMenus(menuFile);
  QAction* menuFileExit = menuFile->addAction(QStringLiteral("Exit"));
  menuFileExit->setObjectName(QStringLiteral("menuFileExit"));
  menuFileExit->setShortcut(QKeySequence::Quit);
  connect(menuFileExit, &QAction::triggered, this, &frmMain::menuFileExit_Click);

  QMenu* menuEdit = bar->addMenu(QStringLiteral("Edit"));
  menuEdit->setObjectName(QStringLiteral("menuEdit"));
  menuEdit->menuAction()->setObjectName(QStringLiteral("menuEdit"));
  AddUndoRedoItems(*this, doc, menuEdit);
  menuEdit->addSeparator();
  BuildClipboardItems(menuEdit);
  menuEdit->addSeparator();
  BuildNesCheckItem(menuEdit);
  AddTextTilesItem(*menuEdit, doc);
  QMenu* menuTiles = menuEdit->addMenu(QStringLiteral("Tiles"));
  menuTiles->setObjectName(QStringLiteral("menuEditTiles"));
  menuTiles->menuAction()->setObjectName(QStringLiteral("menuEditTiles"));
  const struct {
    const char* name;
    const char* caption;
    ScreenDocument::TileCleanup what;
  } kTileItems[] = {
      {"menuEditTilesRemoveDuplicates", "Remove Duplicates", ScreenDocument::TileCleanup::RemoveDuplicates},
      {"menuEditTilesRemoveUnused", "Remove Unused", ScreenDocument::TileCleanup::RemoveUnused},
      {"menuEditTilesPack", "Pack Tiles", ScreenDocument::TileCleanup::Pack},
  };
  for (const auto& item : kTileItems) {
    QAction* a = menuTiles->addAction(QLatin1String(item.caption));
    a->setObjectName(QLatin1String(item.name));
    const auto what = item.what;
    connect(a, &QAction::triggered, this, [this, what] { CleanUpTiles(what); });
  }
  menuTiles->addSeparator();
  QAction* keepTiles = menuTiles->addAction(QStringLiteral("Keep Tiles\u2026"));
  keepTiles->setObjectName(QStringLiteral("menuEditTilesKeep"));
  connect(keepTiles, &QAction::triggered, this, &frmMain::KeepTiles);
  menuEdit->addSeparator();
  BuildPreferencesItem(menuEdit);

  QMenu* menuView = bar->addMenu(QStringLiteral("View"));
  menuView->setObjectName(QStringLiteral("menuView"));
  menuView->menuAction()->setObjectName(QStringLiteral("menuView"));
  QAction* menuViewMap = menuView->addAction(QStringLiteral("Map"));
  menuViewMap->setObjectName(QStringLiteral("menuViewMap"));
  menuViewMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  connect(menuViewMap, &QAction::triggered, this, &frmMain::menuViewMap_Click);
  QAction* next = menuView->addAction(QStringLiteral("Next Screen"));
  next->setObjectName(QStringLiteral("menuViewNextScreen"));
  next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  connect(next, &QAction::triggered, this, [this] { StepScreen(1); });
  QAction* previous = menuView->addAction(QStringLiteral("Previous Screen"));
  previous->setObjectName(QStringLiteral("menuViewPreviousScreen"));
  previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  connect(previous, &QAction::triggered, this, [this] { StepScreen(-1); });
  // The windows of what the screens are painted with and what walks on them.
  menuView->addSeparator();
  QAction* menuViewMetatiles = menuView->addAction(QStringLiteral("Metatiles"));
  menuViewMetatiles->setObjectName(QStringLiteral("menuViewMetatiles"));
  connect(menuViewMetatiles, &QAction::triggered, this, &frmMain::menuViewMetatiles_Click);
  QAction* menuViewSizes = menuView->addAction(QStringLiteral("Sizes"));
  menuViewSizes->setObjectName(QStringLiteral("menuViewSizes"));
  connect(menuViewSizes, &QAction::triggered, this, &frmMain::menuViewSizes_Click);
  QAction* menuViewTileEditor = menuView->addAction(QStringLiteral("Tile Editor"));
  menuViewTileEditor->setObjectName(QStringLiteral("menuViewTileEditor"));
  menuViewTileEditor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(menuViewTileEditor, &QAction::triggered, this, &frmMain::menuViewTileEditor_Click);
  BuildObjectItems(menuView);
  BuildSpriteItems(menuView);
  BuildNesViewItem(menuView);

  QMenu* menuHelp = bar->addMenu(QStringLiteral("Help"));
  menuHelp->setObjectName(QStringLiteral("menuHelp"));
  menuHelp->menuAction()->setObjectName(QStringLiteral("menuHelp"));
  QAction* menuHelpAbout = menuHelp->addAction(QStringLiteral("About"));
  menuHelpAbout->setObjectName(QStringLiteral("menuHelpAbout"));
  connect(menuHelpAbout, &QAction::triggered, this, &frmMain::menuHelpAbout_Click);

  // Found by name after the menus are built, while no other window exists
  // whose items could carry the same names.
  for (const char* name : {"menuFileSaveAll", "menuViewMap", "menuViewNextScreen", "menuViewPreviousScreen",
                           "menuViewSprites", "menuViewShowSprites", "menuViewTileEditor", "menuViewObjects"}) {
    if (auto* item = findChild<QAction*>(QLatin1String(name))) sharedItems.push_back(item);
  }

  setFixedSize(kClientWidth, kClientHeight + bar->sizeHint().height());
}

// The same items, not copies: their keys then answer wherever the user is
// working, and each key stays bound once per window, which Qt needs to take
// it as unambiguous. They keep the window context so that a modal editor,
// being a window of its own, never sets them off. The tool windows (the hex
// viewer, Sizes) need none of this: Qt lets the owner's keys work in them.
void frmMain::ShareKeys(QWidget& window) {
  window.addActions(QList<QAction*>(sharedItems.begin(), sharedItems.end()));
}

void frmMain::Form_Load() {
  setWindowTitle(QLatin1String(kProgramTitle));
  RestoreMasterPalette(doc);
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  workingFolder = error ? QDir::currentPath() : NameFromSystem(here.string());
  dlgmain.InitDir = workingFolder;
  UpdateEditor();

  // BuildControls left element 0 of the vertical and the horizontal array
  // in each grid's list; the grid lists every element of both arrays.
  const int natVert0 = natGridLines[0], natHoriz0 = natGridLines[1];
  const int attVert0 = attGridLines[0], attHoriz0 = attGridLines[1];
  natGridLines.clear();
  attGridLines.clear();
  auto copies = [this](std::vector<int>& grid, int first, const char* name, int last, int step,
                       bool vertical) {
    grid.push_back(first);
    for (int i = 1; i <= last; ++i) {
      LineShape line = picNameTable->line(first);
      line.name = Indexed(name, i);
      const int at = step * (i + 1);
      if (vertical) {
        line.X1 = line.X2 = at;
        line.Y1 = 0;
        line.Y2 = 240;
      } else {
        line.X1 = 0;
        line.X2 = 256;
        line.Y1 = line.Y2 = at;
      }
      grid.push_back(picNameTable->addLine(line));
    }
  };
  copies(natGridLines, natVert0, "lineVertNAT", 31, 8, true);
  copies(natGridLines, natHoriz0, "lineHorizNAT", 29, 8, false);
  copies(attGridLines, attVert0, "lineVertATT", 7, 32, true);
  copies(attGridLines, attHoriz0, "lineHorizATT", 7, 32, false);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void frmMain::UpdateEditor() {
  doc.setSelectedTile(0);
  ShowSelectedTile();
  RedrawAll();
}

void frmMain::ShowSelectedTile() {
  if (doc.metatile4Brush()) {
    lblPicLabels[4]->setText(QStringLiteral("B%1").arg(doc.selectedMetatile4(), 2, 16, QLatin1Char('0')).toUpper());
    return;
  }
  if (doc.metatileBrush()) {
    lblPicLabels[4]->setText(QStringLiteral("M%1").arg(doc.selectedMetatile(), 2, 16, QLatin1Char('0')).toUpper());
    return;
  }
  lblPicLabels[4]->setText(QStringLiteral("#%1").arg(doc.selectedTile(), 2, 16, QLatin1Char('0')).toUpper());
}

void frmMain::RedrawAll() {
  DrawPalette();
  RenderAttributeMap(doc.attributes(), picAttributeTable->canvas());
  DrawPatternTable();
  DrawScreen();
  DrawSelectedTile();
}

void frmMain::DrawScreen() {
  RenderScreen({doc.names(), doc.attributes(), doc.patterns(), doc.palette()}, doc.look(),
               picNameTable->canvas(), doc.nesView());
  ComposeSpritesOver(ScreenPixelRect());
}

void frmMain::DrawPalette() {
  const clsPalette& palette = doc.palette();
  for (int i = 0; i < 32; ++i) {
    lblPal[i]->setBackColor(
        palette.Hex2Color(palette.getPalette(static_cast<std::int16_t>(i)), doc.look()));
  }
  ReadPaletteSetColours();
}

void frmMain::ReadPaletteSetColours() {
  const auto colours = SetColours(doc.palette(), doc.paletteSet(), doc.look());
  palColor0 = colours[0];
  palColor1 = colours[1];
  palColor2 = colours[2];
  palColor3 = colours[3];
}

void frmMain::DrawPatternTable() {
  RenderPatternTable(doc.patterns(), {palColor0, palColor1, palColor2, palColor3},
                     picPatternTable->canvas());
}

// Drawn from the pattern table itself at eight times its size: the same
// pixels as an enlarged copy of the tile on the pattern view.
void frmMain::DrawSelectedTile() {
  const int tile = doc.selectedTile() & 255;
  Canvas& preview = picSelectedTile->canvas();
  if (doc.metatile4Brush()) {
    // The 4 x 4 brush as it shows, in the middle of the preview.
    const Colour back = preview.BackColor();
    preview.SetPixels(0, 0, preview.width(), preview.height(), [back](int, int) { return back; });
    const MetatileSet& set = doc.metatiles();
    RenderMetatile4(doc.patterns(), doc.palette(), set, set.blocks[static_cast<std::size_t>(doc.selectedMetatile4())],
                    doc.look(), 1, 16, 16, preview);
    Refresh(preview);
    picPatternTable->setFrame(QRect(8 * (tile % 16), 8 * (tile / 16), 8, 8));
    return;
  }
  if (doc.metatileBrush()) {
    // The metatile brush at twice its size, in the middle of the preview.
    const Colour back = preview.BackColor();
    preview.SetPixels(0, 0, preview.width(), preview.height(), [back](int, int) { return back; });
    const Metatile& metatile = doc.metatiles().set[static_cast<std::size_t>(doc.selectedMetatile())];
    RenderMetatile(doc.patterns(), doc.palette(), metatile, doc.look(), 2, 16, 16, preview);
    Refresh(preview);
    picPatternTable->setFrame(QRect(8 * (tile % 16), 8 * (tile / 16), 8, 8));
    return;
  }
  RenderTile(doc.patterns(), tile, {palColor0, palColor1, palColor2, palColor3}, 8, 0, 0, preview);
  Refresh(preview);
  // Framed on the pattern view too; the frame is over the view, not in its pixels.
  picPatternTable->setFrame(QRect(8 * (tile % 16), 8 * (tile / 16), 8, 8));
}

// Each view redraws what the change touched, and refreshes no more than
// that: a placed tile is one cell, a drawn pixel is its tile wherever it
// shows. Everything is redrawn only when everything changed (a load, a
// shift, the palette, the look). A change of another screen than the one
// shown draws nothing here; while an editor is open the window is hidden and
// draws once when it is back.
void frmMain::OnDocumentChanged(const DocumentChange& change) {
  const int screen = doc.currentScreen();
  if (change.bindings && !holdBindings) ShowBindings();
  if (change.selectedTile || change.metatiles) ShowSelectedTile();
  if (change.currentScreen || change.mapSize || change.project) UpdateTitle();
  if (change.currentScreen || change.mapSize) Select({});
  if (change.look) ShowNesView();
  // Hidden: behind an editor, or hidden by whoever showed it. A window never
  // shown yet still draws, so that it shows the tables at once.
  if (editorOpen || (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))) {
    stale = true;
    return;
  }
  if (change.look || change.currentScreen) {
    RedrawAll();
    return;
  }
  // 8 x 16 sprites of even tile numbers are drawn from the background tiles.
  if (change.sprites || change.touches(TableKind::SpritePatternTable) ||
      (doc.sprites().tall && change.touches(TableKind::PatternTable))) {
    RedrawSprites();
  }
  const bool names = change.touches(TableKind::NameTable, screen);
  const bool patterns = change.touches(TableKind::PatternTable);
  const bool attributes = change.touches(TableKind::AttributeTable, screen);
  const bool palette = change.touches(TableKind::Palette);
  const bool set = change.paletteSet;
  const bool fewTiles = patterns && change.hasTiles() && change.lastTile - change.firstTile < kFewTiles;
  const bool wholeScreen = (names || attributes) && (change.cells == ScreenCellRect() || change.cells.empty());
  if (palette) DrawPalette();
  if (set) ReadPaletteSetColours();
  if (attributes) {
    if (wholeScreen) {
      RenderAttributeMap(doc.attributes(), picAttributeTable->canvas());
    } else {
      DrawAttributeBlocks(change.cells);
    }
  }
  if (palette || set || (patterns && !fewTiles)) {
    DrawPatternTable();
  } else if (patterns) {
    DrawPatternTiles(change.firstTile, change.lastTile);
  }
  // A property's marks cover its whole area, which a changed cell or set may
  // change: while they show, a changed cell redraws its area, a property
  // painted the areas of its metatile, and they come or go with the whole
  // screen, as does any other change of the set (a flag named, say).
  const bool marks = doc.showProperties();
  const bool wholeMarks = marks != propertiesDrawn || (marks && change.metatiles && change.metatile < 0);
  if (palette || (patterns && !fewTiles) || wholeScreen || wholeMarks) {
    propertiesDrawn = marks;
    DrawScreen();
  } else {
    if (names || attributes || patterns) {
      DrawScreenCells(names || attributes ? (marks ? AreaCells(change.cells) : change.cells) : CellRect{},
                      patterns ? change.firstTile : 0, patterns ? change.lastTile : -1);
    }
    if (marks && change.metatile >= 0) DrawAreasLike(change.metatile);
  }
  const bool previewChanged = palette || set || (change.selectedTile && !quietSelection) ||
                              (patterns && (!change.hasTiles() || change.touchesTile(doc.selectedTile()))) ||
                              (change.metatiles && !quietSelection) || (patterns && (doc.metatileBrush() || doc.metatile4Brush()));
  if (previewChanged) DrawSelectedTile();
}

void frmMain::DrawAreasLike(int index) {
  if (!doc.metatiles().has(index)) return;
  const Metatile& metatile = doc.metatiles().set[static_cast<std::size_t>(index)];
  for (int ay = 0; ay < kAreaRows; ++ay) {
    for (int ax = 0; ax < kAreaColumns; ++ax) {
      if (AreaOf(doc.scene(), doc.currentScreen(), ax, ay).looksLike(metatile)) DrawScreenCells({2 * ax, 2 * ay, 2, 2}, 0, -1);
    }
  }
}

// The cells of the rectangle, and every cell showing a tile from first to
// last, each refreshed on its own.
void frmMain::DrawScreenCells(const CellRect& cells, int firstTile, int lastTile) {
  const ScreenTables tables{doc.names(), doc.attributes(), doc.patterns(), doc.palette()};
  const auto& bytes = doc.names().bytes();
  Canvas& canvas = picNameTable->canvas();
  // No tile changed: only the rectangle's cells need looking at.
  const bool anyTile = firstTile <= lastTile;
  const int firstRow = anyTile ? 0 : std::max(cells.y, 0);
  const int lastRow = anyTile ? kScreenRows : std::min(cells.y + cells.h, kScreenRows);
  const int firstColumn = anyTile ? 0 : std::max(cells.x, 0);
  const int lastColumn = anyTile ? kScreenColumns : std::min(cells.x + cells.w, kScreenColumns);
  for (int row = firstRow; row < lastRow; ++row) {
    for (int column = firstColumn; column < lastColumn; ++column) {
      const int tile = bytes[static_cast<std::size_t>(row * kScreenColumns + column)];
      if (!cells.contains(column, row) && (tile < firstTile || tile > lastTile)) continue;
      RenderScreenCell(tables, doc.look(), column, row, canvas, doc.nesView());
      ComposeSpritesOver({8 * column, 8 * row, 8, 8});
      canvas.Refresh(8 * column, 8 * row, 8, 8);
    }
  }
}

void frmMain::DrawPatternTiles(int firstTile, int lastTile) {
  Canvas& canvas = picPatternTable->canvas();
  for (int tile = firstTile; tile <= lastTile; ++tile) {
    const int x = 8 * (tile & 15);
    const int y = 8 * (tile / 16);
    RenderTile(doc.patterns(), tile, {palColor0, palColor1, palColor2, palColor3}, 1, x, y, canvas);
    canvas.Refresh(x, y, 8, 8);
  }
}

// The attribute map's blocks under the cells.
void frmMain::DrawAttributeBlocks(const CellRect& cells) {
  Canvas& canvas = picAttributeTable->canvas();
  for (int by = cells.y / 4; by <= (cells.y + cells.h - 1) / 4; ++by) {
    for (int bx = cells.x / 4; bx <= (cells.x + cells.w - 1) / 4; ++bx) {
      RenderAttributeBlock(doc.attributes(), by * 8 + bx, canvas);
      canvas.Refresh(32 * bx, 32 * by, 32, 32);
    }
  }
}

void frmMain::ShowBindings() {
  for (int k = 0; k < kSceneTableKinds; ++k) {
    const auto kind = static_cast<TableKind>(k);
    if (k < kTableKinds) lblPicLabels[k]->setText(doc.label(kind));
    // A table read from a ROM has a label but no file: its Save asks for one.
    saveItems[k]->setEnabled(!doc.binding(kind).path.empty() || !doc.binding(kind).label.empty());
  }
  screenSaveItem->setEnabled(!doc.screenFile().empty());
}

// The title is exactly the program's name until something is unsaved, a
// project is open or the map has more than one screen:
// "Tilequill v 0.50.0 - level1.tilequill - Screen 3 of 8[*]".
void frmMain::ShowModified(bool) { UpdateTitle(); }

void frmMain::UpdateTitle() {
  QString title = QLatin1String(kProgramTitle);
  const std::string& project = doc.projectPath();
  if (!project.empty()) title += QStringLiteral(" - ") + QFileInfo(NameFromSystem(project)).fileName();
  const int screens = doc.scene().screenCount();
  if (screens > 1) title += QStringLiteral(" - Screen %1 of %2").arg(doc.currentScreen() + 1).arg(screens);
  const bool modified = doc.isModified();
  if (modified) title += QStringLiteral("[*]");
  setWindowTitle(title);
  setWindowModified(modified);
}

void frmMain::chkGridNAT_Click() {
  const bool visible = chkGridNAT->isChecked();
  for (int index : natGridLines) picNameTable->setLineVisible(index, visible);
  if (visible) chkGridATT->setChecked(false);
}

void frmMain::chkGridATT_Click() {
  const bool visible = chkGridATT->isChecked();
  for (int index : attGridLines) picNameTable->setLineVisible(index, visible);
  if (visible) chkGridNAT->setChecked(false);
}

void frmMain::hscrollNAT_Change() {
  const Colour colour = static_cast<Colour>(hscrollNAT->value()) * 65536;
  for (int index : natGridLines) picNameTable->setLineColor(index, colour);
}

void frmMain::hscrollATT_Change() {
  const Colour colour = static_cast<Colour>(hscrollATT->value());
  for (int index : attGridLines) picNameTable->setLineColor(index, colour);
}

// Greyscale redraws every view and starts the tile selection afresh.
void frmMain::chkGreyscale_Click() {
  // The redraw of every view below draws the preview too: once is enough.
  quietSelection = true;
  doc.setSelectedTile(0);
  quietSelection = false;
  doc.setGreyscale(chkGreyscale->isChecked());
}

// Each clean-up says what it changed in one message.
void frmMain::CleanUpTiles(ScreenDocument::TileCleanup what) {
  const CleanupResult r = doc.CleanUpTiles(what);
  QString text;
  switch (what) {
    case ScreenDocument::TileCleanup::RemoveDuplicates:
      text = r.removed == 0 ? QStringLiteral("No duplicate tiles.")
                            : QStringLiteral("Merged %1 duplicate tiles into %2; %1 tiles are free.")
                                  .arg(r.removed)
                                  .arg(r.kept);
      break;
    case ScreenDocument::TileCleanup::RemoveUnused:
      text = r.removed == 0 ? QStringLiteral("No unused tiles.")
                            : QStringLiteral("Cleared %1 unused tiles.").arg(r.removed);
      break;
    case ScreenDocument::TileCleanup::Pack:
      text = QStringLiteral("Packed %1 tiles into 0\u2013%2.").arg(r.kept).arg(r.kept - 1);
      break;
  }
  Dialogs().MsgBox(text, kStyleNoIcon, QLatin1String(kProgramTitle));
}

void frmMain::menuHelpAbout_Click() {
  Dialogs().MsgBox(QLatin1String(kProgramTitle) +
                       QStringLiteral("\r\nAn editor for one NES background screen, "
                                      "by the Tilequill developers."),
                   kStyleInformation, QStringLiteral("About"));
}

void frmMain::menuFileExit_Click() {
  if (MayClose()) EndProgram();
}

// Hidden, the window drew nothing: it draws once, now, what changed meanwhile.
void frmMain::showEvent(QShowEvent* event) {
  if (stale && !editorOpen) {
    stale = false;
    RedrawAll();
  }
  QMainWindow::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (!MayClose()) {
    event->ignore();
    return;
  }
  event->accept();
  EndProgram();
}

bool frmMain::MayClose(const QString& question) {
  if (!doc.isModified()) return true;
  QStringList changed;
  for (int k = 0; k < kSceneTableKinds; ++k) {
    const auto kind = static_cast<TableKind>(k);
    bool modified = false;
    for (int s = 0; s < doc.scene().screenCount() && !modified; ++s) modified = doc.isModifiedOn(s, kind);
    if (modified) changed << QString::fromUtf8(TableCaption(kind));
  }
  if (doc.isProjectModified()) changed << QStringLiteral("Project");
  if (doc.isSpritesModified()) changed << QStringLiteral("Metasprites");
  if (doc.isMetatilesModified()) changed << QStringLiteral("Metatiles");
  if (doc.isObjectsModified()) changed << QStringLiteral("Objects");
  const int choice = Dialogs().Question(
      question,
      QStringLiteral("Unsaved changes: ") + changed.join(QStringLiteral(", ")),
      {QStringLiteral("Save All"), QStringLiteral("Discard"), QStringLiteral("Cancel")},
      QLatin1String(kProgramTitle));
  if (choice == 1) return true;
  if (choice != 0) return false;
  SaveAll();
  return !doc.isModified();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!editorOpen && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
  if (!editorOpen && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void frmMain::dropEvent(QDropEvent* event) {
  if (editorOpen || !event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  ReportFailedFiles(OpenFiles(paths));
}

// Ends every running event loop, the editor waits included, so main returns
// at once. Nothing to end when no loop runs, and telling Qt to quit then would
// make the next loop return before it starts.
void frmMain::EndProgram() {
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}
