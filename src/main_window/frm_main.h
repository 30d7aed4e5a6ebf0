#pragma once
// The window the program starts with: the composed screen, the pattern
// table, the attribute map, the palette strip, the selected-tile preview,
// the grids and the File and Help menus.

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <vector>

#include "display/canvas.h"
#include "display/dialogs.h"

class CanvasWidget;
class Swatch;
class QAction;
class QCheckBox;
class QMenu;
class QLabel;
class QPushButton;
class QScrollBar;
class frmHexViewer;

extern const char kProgramTitle[];  // "Tilequill v 0.50.0"

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // Redraws every view and resets the tile selection.
  void UpdateEditor();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The four kinds of file the File menu handles; the order of the menu.
  enum class FileKind { NameTable = 0, PatternTable = 1, AttributeTable = 2, Palette = 3 };

  void BuildControls();
  void BuildMenus();
  void BuildFileMenu(QMenu* menuFile);  // the four submenus, from the table of kinds
  void Form_Load();
  void DrawPalette();
  void DrawSelectedTile();
  void DrawPatternTable();  // picPatternTable in the current palette set
  void ReadPaletteSetColours();  // palColor0..3 from the swatches of the current set

  // Grids, greyscale, About and Exit.
  void chkGridNAT_Click();
  void chkGridATT_Click();
  void hscrollNAT_Change();
  void hscrollATT_Change();
  void chkGreyscale_Click();
  void menuHelpAbout_Click();
  void menuFileExit_Click();
  void EndProgram();

  // The twelve file commands.
  void FileLoad(FileKind kind);
  void FileSave(FileKind kind);
  void FileSaveAs(FileKind kind);
  void RedrawAfterLoad(FileKind kind);

  // Editing on the window itself.
  void picNameTable_MouseDown(int button, int shift, double x, double y);
  void picPatternTable_MouseDown(int button, int shift, double x, double y);
  void cmdShiftUp_Click();
  void cmdShiftDown_Click();
  void cmdShiftLeft_Click();
  void cmdShiftRight_Click();
  void cmdPrevPal_Click();
  void cmdNextPal_Click();
  void StepPaletteSet(int step);
  void cmdViewHex_Click();
  frmHexViewer& HexViewer();  // created on first use
  void RefreshHexViewer();    // after every change of the name table

  // Opening the editor windows (defined with the editors' opening code).
  void ConnectEditorOpeners();
  void cmdEditPatTable_Click();
  void picAttributeTable_DblClick();
  void lblPal_DblClick(int index);

  Colour palColor0 = 0;
  Colour palColor1 = 0;
  Colour palColor2 = 0;
  Colour palColor3 = 0;
  std::int16_t palOffset = 0;

  CanvasWidget* picNameTable = nullptr;
  CanvasWidget* picPatternTable = nullptr;
  CanvasWidget* picAttributeTable = nullptr;
  CanvasWidget* picSelectedTile = nullptr;
  std::array<Swatch*, 32> lblPal{};
  std::array<QLabel*, 5> lblPicLabels{};
  QPushButton* cmdShiftUp = nullptr;
  QPushButton* cmdShiftDown = nullptr;
  QPushButton* cmdShiftLeft = nullptr;
  QPushButton* cmdShiftRight = nullptr;
  QPushButton* cmdPrevPal = nullptr;
  QPushButton* cmdEditPatTable = nullptr;
  QPushButton* cmdNextPal = nullptr;
  QPushButton* cmdViewHex = nullptr;
  QCheckBox* chkGridNAT = nullptr;
  QCheckBox* chkGridATT = nullptr;
  QScrollBar* hscrollNAT = nullptr;
  QScrollBar* hscrollATT = nullptr;
  QCheckBox* chkGreyscale = nullptr;
  std::array<QAction*, 4> saveItems{};  // "Save" of each FileKind
  FileOpenDialog dlgmain;
  frmHexViewer* hexViewer = nullptr;

  QString workingFolder;  // where the program was started: open dialog and Save As
  std::vector<int> natGridLines;  // picNameTable line indexes: lineVertNAT, then lineHorizNAT
  std::vector<int> attGridLines;  // lineVertATT, then lineHorizATT
};
