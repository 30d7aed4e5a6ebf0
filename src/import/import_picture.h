#pragma once
// Turning a picture into the four tables of one NES background screen. Plain
// C++ so that the editor, the command line and the tests share one converter.

#include <array>
#include <cstdint>
#include <string>

#include "render/canvas.h"
#include "scene/scene.h"

namespace tq_import {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 240;
constexpr int kDefaultMaxTiles = 256;

struct ImportResult {
  bool ok = false;    // false: the picture was refused and error says why; nothing else is meaningful
  std::string error;  // a sentence for the user

  std::array<std::uint8_t, 960> names{};      // 32 x 30 tile numbers, row by row
  std::array<std::uint8_t, 64> attributes{};  // 8 x 8 blocks; bits 1-0 TL, 3-2 TR, 5-4 BL, 7-6 BR
  std::array<std::uint8_t, 4096> chr{};       // 256 tiles of 16 bytes, plane 0 then plane 1
  std::array<std::uint8_t, 16> background{};  // the four background palette sets; 0, 4, 8, 12 shared

  int tiles = 0;             // distinct tiles in the result
  int sets = 0;              // palette sets that some area with colours of its own uses
  bool exact = false;        // the result shows the colour-mapped picture exactly
  int mergedTiles = 0;       // tiles merged into similar ones to fit maxTiles
  long differingPixels = 0;  // screen pixels that differ from the colour-mapped picture
};

// argb holds width x height pixels row by row, each 0xAARRGGBB (QImage's
// Format_ARGB32). Alpha below 128 is transparent and shows the background
// colour. A picture larger than the screen is refused; a smaller one sits at
// the top left and the rest of the screen is background. maxTiles is clamped
// to 1..256. The same pixels always give the same bytes.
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
ScreenBytes ImportedTables(const ImportResult& result, const std::array<std::uint8_t, 32>& palette);

// Why a picture larger than the screen is refused, e.g. "The picture is
// 640 × 480 pixels; a screen holds at most 256 × 240." (with a multiplication
// sign), for whoever learns the size first: the importer or a file reader.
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
