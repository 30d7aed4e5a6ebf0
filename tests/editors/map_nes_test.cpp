// The map window with the NES view on: every screen as the PPU shows it,
// redrawn when the view or the PPUMASK value changes.
#include <gtest/gtest.h>

#include <memory>

#include "editor_test_support.h"
#include "editors/frm_map.h"

namespace {

QRgb Rgb(std::uint8_t index) {
  const Colour c = MasterPalette()[index];
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

TEST(MapNesView, EveryScreenAsTheNesShowsIt) {
  ResetSharedTables();
  TestDocument().ResizeMap(2, 1);
  TestDocument().SetPaletteEntry(0, 0x0F);
  TestDocument().SetPaletteEntry(4, 0x16);
  TestDocument().SetPaletteEntry(16, 0x0F);
  TestDocument().SetPaletteEntry(5, 0x2A);
  TestDocument().SetPixel(3, 1, 0, 1);
  TestDocument().PlaceTileOn(1, 0, 0, 3);
  // Set 1 on the second screen's top-left quadrant: tile 3's pixel 0 is value 0, pixel 1 value 1.
  TestDocument().setCurrentScreen(1);
  TestDocument().SetAttributeByte(0, 0x01);
  auto map = std::make_unique<frmMap>(TestDocument(), nullptr);
  ShowAndSettle(map.get());
  // Screen 1 starts at map pixel (258, 1).
  EXPECT_EQ(map->view()->picture().pixel(258, 1), Rgb(0x16)) << "entry 4, as the editor shows it";
  TestDocument().setNesView(true);
  EXPECT_EQ(map->view()->picture().pixel(258, 1), Rgb(0x0F)) << "the backdrop";
  EXPECT_EQ(map->view()->picture().pixel(259 + 8, 1), Rgb(0x0F));
  TestDocument().setPpuMask(0x1C);  // the background hidden in the leftmost 8 pixels
  EXPECT_EQ(map->view()->picture().pixel(259, 1), Rgb(0x0F));
  TestDocument().setPpuMask(0x1E);
  EXPECT_EQ(map->view()->picture().pixel(259, 1), Rgb(0x2A));
  TestDocument().setNesView(false);
  map.reset();
}

}  // namespace
