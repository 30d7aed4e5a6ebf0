#pragma once
// The pattern table: 256 tiles of 8 x 8 two-bit pixels, kept as the raw CHR
// bytes of the file and as a decoded pixel grid that every edit works on.

#include <array>
#include <cstdint>
#include <string>


constexpr std::size_t kPatternTableBytes = 4096;

class clsPatTable {
 public:
  // Coordinates outside their ranges read as 0 and are ignored on write.
  std::uint8_t getPixelValue(std::int16_t tilex, std::int16_t tiley, std::int16_t pixelx,
                             std::int16_t pixely) const {
    if (!InRange(tilex, tiley, pixelx, pixely)) return 0;
    return pixelData[PixelIndex(tilex, tiley, pixelx, pixely)];
  }
  void setPixelValue(std::int16_t tilex, std::int16_t tiley, std::int16_t pixelx,
                     std::int16_t pixely, std::int16_t newval) {
    if (!InRange(tilex, tiley, pixelx, pixely)) return;
    pixelData[PixelIndex(tilex, tiley, pixelx, pixely)] = static_cast<std::uint8_t>(newval);
  }
  void setSelectedTile(std::int16_t tileval) { selectedTile = tileval; }
  std::int16_t getSelectedTile() const { return selectedTile; }
  void ConvertPatternTable();
  void ShiftTileUp(std::int16_t tilex, std::int16_t tiley);
  void ShiftTileDown(std::int16_t tilex, std::int16_t tiley);
  void ShiftTileLeft(std::int16_t tilex, std::int16_t tiley);
  void ShiftTileRight(std::int16_t tilex, std::int16_t tiley);
  void FlipTileHAxis(std::int16_t tilex, std::int16_t tiley);
  void FlipTileVAxis(std::int16_t tilex, std::int16_t tiley);
  void Rotate45Degrees(std::int16_t tilex, std::int16_t tiley);
  void CopyTile(std::int16_t srcx, std::int16_t srcy, std::int16_t destx, std::int16_t desty);

  // The CHR bytes of the pixels as they are now.
  std::array<std::uint8_t, kPatternTableBytes> chrBytes() const;
  // Takes CHR bytes as if they had been read from a file.
  void setChrBytes(const std::array<std::uint8_t, kPatternTableBytes>& bytes);
  // The decoded pixels, one byte each, in the table's own order; what an undo
  // step snapshots and compares.
  const std::array<std::uint8_t, 16 * 16 * 8 * 8>& pixels() const { return pixelData; }
  void setPixels(const std::array<std::uint8_t, 16 * 16 * 8 * 8>& newPixels) { pixelData = newPixels; }

 private:
  static bool InRange(int tilex, int tiley, int pixelx, int pixely) {
    return static_cast<unsigned>(tilex) < 16 && static_cast<unsigned>(tiley) < 16 &&
           static_cast<unsigned>(pixelx) < 8 && static_cast<unsigned>(pixely) < 8;
  }
  // The tile row varies fastest, then the tile column, pixel row, pixel column.
  static std::size_t PixelIndex(int tilex, int tiley, int pixelx, int pixely) {
    return static_cast<std::size_t>(tiley + 16 * tilex + 256 * pixely + 2048 * pixelx);
  }
  // Rewrites every pixel (x, y) of one tile from the old pixel that source(x, y) names.
  template <typename Source>
  void RemapTile(std::int16_t tilex, std::int16_t tiley, Source source);

  std::array<std::uint8_t, kPatternTableBytes> chrData{};
  std::int16_t selectedTile = 0;
  std::array<std::uint8_t, 16 * 16 * 8 * 8> pixelData{};
};
