#pragma once
// The palette editor: the 64 master colours above, the 32 palette entries
// below. A click on a master colour picks it; a click on an entry gives the
// entry the picked colour in the shared palette at once.

#include <array>
#include <cstdint>

#include "render/canvas.h"
#include "editors/editor_window.h"

class Swatch;
class ScreenDocument;
class QFrame;
class QLabel;
class QWidget;

class frmPalEdit : public EditorWindow {
  Q_OBJECT

 public:
  explicit frmPalEdit(ScreenDocument& document);

 protected:
  void Form_Load() override;
  void Form_Activate() override;

 private:
  void BuildControls();
  void SetupEditor();
  void RefreshPalette();
  void ShowMasterColours();
  void lblnespal_Click(int index);
  void lblPal_Click(int index);

  ScreenDocument& doc;
  std::uint8_t selectedMasterColor = 0;

  std::array<Swatch*, 64> lblnespal{};
  QFrame* Line1 = nullptr;
  std::array<Swatch*, 32> lblPal{};
  std::array<QWidget*, 3> strikes{};  // across entries 4, 8 and 12 with the NES view on
  QLabel* lblsel = nullptr;
};

// The caption of a master colour index: upper-case hexadecimal, no leading zero.
QString MasterColourCaption(int index);
// The text colour that stays readable on master colour index: the light
// system colour on the dark colours, the dark one on the rest. Entries past
// the master palette show black, so they take the light colour.
Colour MasterColourTextColour(int index);
