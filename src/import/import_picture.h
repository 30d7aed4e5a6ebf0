#pragma once
// Turning a picture into the four tables of one NES background screen. Plain
// C++ so that the editor, the command line and the tests share one converter.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "scene/scene.h"

namespace tq_import {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 240;
constexpr int kDefaultMaxTiles = 256;

// One screen of an imported map: its name table and attribute table.
struct ImportedScreen {
  std::array<std::uint8_t, 960> names{};
  std::array<std::uint8_t, 64> attributes{};
};

struct ImportResult {
  bool ok = false;    // false: the picture was refused and error says why; nothing else is meaningful
  std::string error;  // a sentence for the user
  bool paletteFixed = false;                    // the palette was given: the tables' palette is it,
  std::array<std::uint8_t, 32> fixedPalette{};  //   all 32 entries as given

  std::array<std::uint8_t, 960> names{};      // 32 x 30 tile numbers, row by row
  std::array<std::uint8_t, 64> attributes{};  // 8 x 8 blocks; bits 1-0 TL, 3-2 TR, 5-4 BL, 7-6 BR
  std::array<std::uint8_t, 4096> chr{};       // 256 tiles of 16 bytes, plane 0 then plane 1
  std::array<std::uint8_t, 16> background{};  // the four background palette sets; 0, 4, 8, 12 shared

  // Every screen, row by row, mapWidth x mapHeight of them; the first is
  // also names and attributes above.
  int mapWidth = 1;
  int mapHeight = 1;
  std::vector<ImportedScreen> screens;

  int tiles = 0;             // distinct tiles in the result
  int sets = 0;              // palette sets that some area with colours of its own uses
  bool exact = false;        // the result shows the colour-mapped picture exactly
  int mergedTiles = 0;       // tiles merged into similar ones to fit maxTiles
  long differingPixels = 0;  // screen pixels that differ from the colour-mapped picture
};

// A picture as the importer takes it: width x height pixels row by row, each
// 0xAARRGGBB (QImage's Format_ARGB32). Alpha below 128 is transparent and
// shows the background colour.
struct PictureView {
  int width = 0;
  int height = 0;
  const std::uint32_t* argb = nullptr;
};

struct ImportOptions {
  int maxTiles = kDefaultMaxTiles;  // clamped to 1..256
  // A palette to keep as it is: the picture is mapped into its sets; the
  // result's background is its entries 0-15.
  bool fixedPalette = false;
  std::array<std::uint8_t, 32> palette{};
  // The shared background colour (0..63) to keep; -1 leaves it to the search.
  int background = -1;
};

// A picture of up to 256 x 240 is one screen, sitting at the top left with
// the rest of the screen background. A picture whose width is a multiple of
// 256 and height a multiple of 240, up to 16 x 16 screens, is a map of that
// many screens, row by row. Several pictures share one pattern table and
// palette: their screens follow one another, a map one row high (16 screens
// at most). Any other size is refused. The same pixels always give the same
// bytes.
ImportResult ImportPictures(const std::vector<PictureView>& pictures, const std::array<Colour, 64>& master,
                            const ImportOptions& options = {});

// One picture, as ImportPictures does it.
ImportResult ImportPicture(int width, int height, const std::uint32_t* argb,
                           const std::array<Colour, 64>& master, int maxTiles = kDefaultMaxTiles);

// The tables an import gives, as the command line writes them: the
// palette's entries 0-15 from the picture, and 16-31 the same again. The NES
// keeps entries 16, 20, 24 and 28 in the same bytes as 0, 4, 8 and 12, so a
// game that writes all 32 bytes in one go ends with entry 16 as its
// backdrop: zeros there would show every picture on a grey backdrop.
ScreenBytes ImportedTables(const ImportResult& result);
// As the editor takes them: entries 16-31 (the sprite sets, which a picture
// of the background says nothing about) from `palette`, unless they are all
// zero there (no sprite colours to keep): then as the command line has them.
// Both give a fixed palette whole, as it was given, and the first screen.
ScreenBytes ImportedTables(const ImportResult& result, const std::array<std::uint8_t, 32>& palette);
// The screens of a picture of that size (1 x 1 up to 256 x 240), or 0 x 0
// when its size can't be imported.
void ScreensOfPicture(int width, int height, int* across, int* down);

// How far each pixel of the picture is from what the imported screens show
// it as: 0 none, 255 an OKLab distance of 0.3 or more, in between in
// proportion; width x height values, row by row. The picture is the one
// given as `index` of those imported.
std::vector<std::uint8_t> ImportErrorMap(const ImportResult& result, const std::vector<PictureView>& pictures,
                                         std::size_t index, const std::array<Colour, 64>& master);


// Why a picture of a size that can't be imported is refused, e.g. "The
// picture is 300 × 240 pixels; a screen holds at most 256 × 240 and a map
// needs a multiple of 256 × 240." (with a multiplication sign), for whoever
// learns the size first: the importer or a file reader. Empty for a size
// that can be imported.
std::string PictureTooLargeMessage(int width, int height);

// The one line the editor shows after an import, e.g.
// "Imported exactly: 184 tiles, 3 palette sets." or
// "Imported with changes: 256 tiles (41 merged into similar ones), 1,250 pixels differ from the picture."
// For a refused picture it is the error itself.
std::string ImportReport(const ImportResult& result);

// The master colour nearest to rgb in OKLab. Never 0x0D (the blacker-than-black
// index that upsets some televisions). Master entries with identical RGB
// values stand for one colour and always give one index: 0x0F if it is among
// them, else 0x30 if it is among them, else the highest of them.
std::uint8_t NearestMasterColour(Colour rgb, const std::array<Colour, 64>& master);

// The index NearestMasterColour gives for master[index]'s own colour: how the
// importer names a colour that has several entries.
std::uint8_t CanonicalMasterIndex(int index, const std::array<Colour, 64>& master);

}  // namespace tq_import
