#pragma once
// The attribute table editor: the attribute map with its block grid, the
// sixteen background palette entries, one option button per palette set and
// the four quadrant swatches of the selected block. A quadrant click writes
// the shared attribute table at once.

#include <array>
#include <cstdint>

#include "editors/editor_window.h"

class CanvasWidget;
class ScreenDocument;
class Swatch;
class QLabel;
class QRadioButton;

class frmAttEdit : public EditorWindow {
  Q_OBJECT

 public:
  explicit frmAttEdit(ScreenDocument& document);

 protected:
  void Form_Load() override;
  void Form_Activate() override;

 private:
  void BuildControls();
  void UpdatePaletteLabels();
  void ShowSelectedBlock();  // the quadrant swatches of the selected block
  void picmain_MouseUp(int button, int shift, double x, double y);
  void lblmapeditor_Click(int index);
  int ChosenPaletteSet() const;

  ScreenDocument& doc;
  std::int32_t selectedBlockX = 0;
  std::int32_t selectedBlockY = 0;

  CanvasWidget* picmain = nullptr;
  std::array<QLabel*, 9> Label1{};
  std::array<Swatch*, 4> lbllegendpalette{};
  std::array<QRadioButton*, 4> optpalette{};
  std::array<Swatch*, 16> lblpalette{};
  QLabel* lbltilenumber = nullptr;
  std::array<Swatch*, 4> lblmapeditor{};
};

// The fixed-pitch font of the attribute editor, sized so that one character
// is 8 pixels wide: four characters span one 32-pixel block of the map.
QFont AttEditorFont();
