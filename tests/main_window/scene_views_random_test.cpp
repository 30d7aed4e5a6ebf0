// The repaint rule on real windows: seeded random runs of edits on any
// screen and across screens, map resizes, the NES view and PPUMASK, sprite
// and stage moves, Show Sprites, undo and redo, with the main window and the
// map window up. After every operation the screen view and every screen of
// the map show exactly what a full redraw of the document shows.
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "display/colour_qt.h"
#include "editors/frm_map.h"
#include "main_window_fixture.h"
#include "render/render.h"
#include "render/sprite_render.h"

namespace {

// A screen and the line after it, in the map's picture.
constexpr int kMapStrideX = 256 + 1;
constexpr int kMapStrideY = 240 + 1;

class SceneViewsRandom : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Sprite tiles 0-3 with something in each, all four pixel values.
    std::vector<std::uint8_t> chr(4096, 0);
    for (int tile = 0; tile < 4; ++tile) {
      for (int row = 0; row < 8; ++row) {
        chr[static_cast<std::size_t>(16 * tile + row)] = static_cast<std::uint8_t>(0xF0 >> tile);
        chr[static_cast<std::size_t>(16 * tile + 8 + row)] = static_cast<std::uint8_t>(row & 1 ? 0xAA : 0x3C);
      }
    }
    const std::string path = folder.write("sprites.chr", chr);
    ASSERT_TRUE(TestDocument().LoadChrBank(path, 0, "sprites.chr", TableKind::SpritePatternTable).ok);
    UseDistinctPalette();
    TestDocument().NewMetasprite();
    for (int i = 0; i < 3; ++i) {
      Sprite s;
      s.tile = static_cast<std::uint8_t>(i);
      s.x = 10 * i - 8;
      s.y = 6 * i - 8;
      s.palette = 4 + i;
      TestDocument().AddSprite(s);
    }
    action(QStringLiteral("menuViewMap"))->trigger();
    map = window->findChild<frmMap*>();
    ASSERT_NE(map, nullptr);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }

  void Step() {
    ScreenDocument& doc = TestDocument();
    const Scene& scene = doc.scene();
    switch (Pick(16)) {
      case 0: case 1: {
        const int s = Pick(scene.screenCount()), cell = Pick(960), tile = Pick(4);
        log << "place tile " << tile << " at cell " << cell << " of screen " << s << "\n";
        doc.PlaceTileOn(s, cell % 32, cell / 32, static_cast<std::uint8_t>(tile));
        break;
      }
      case 2: {
        const int block = Pick(64), value = Pick(4) * 0x55;
        log << "attribute " << value << " at block " << block << "\n";
        doc.SetAttributeByte(block, static_cast<std::uint8_t>(value));
        break;
      }
      case 3: {
        const int tile = Pick(4), x = Pick(8), y = Pick(8), value = Pick(4);
        log << "pixel " << value << " at (" << x << ", " << y << ") of tile " << tile << "\n";
        doc.SetPixel(tile, x, y, value);
        break;
      }
      case 4: {
        const int entry = Pick(32), value = Pick(64);
        log << "palette " << value << " at entry " << entry << "\n";
        doc.SetPaletteEntry(entry, static_cast<std::uint8_t>(value));
        break;
      }
      case 5: {
        const int w = 1 + Pick(3), h = 1 + Pick(2);
        log << "resize to " << w << " x " << h << "\n";
        doc.ResizeMap(w, h, QStringLiteral("Resize Map"));
        break;
      }
      case 6: {
        const int s = Pick(scene.screenCount());
        log << "current screen " << s << "\n";
        doc.setCurrentScreen(s);
        break;
      }
      case 7:
        log << "NES view " << !doc.nesView().on << "\n";
        doc.setNesView(!doc.nesView().on);
        break;
      case 8: {
        const int mask = Pick(256);
        log << "PPUMASK " << mask << "\n";
        doc.setPpuMask(static_cast<std::uint8_t>(mask));
        break;
      }
      case 9: {
        const int x = Pick(300) - 20, y = Pick(280) - 20;
        log << "stage to (" << x << ", " << y << ")\n";
        doc.SetStage(x, y);
        break;
      }
      case 10: {
        const std::vector<Sprite>& sprites = doc.sprites().selectedMetasprite()->sprites;
        const int i = Pick(static_cast<int>(sprites.size()));
        Sprite moved = sprites[static_cast<std::size_t>(i)];
        moved.x = std::clamp(moved.x + Pick(41) - 20, -128, 127);
        moved.y = std::clamp(moved.y + Pick(41) - 20, -128, 127);
        log << "sprite " << i << " to (" << moved.x << ", " << moved.y << ")\n";
        doc.SetSprite(i, moved, QStringLiteral("Move Sprite"));
        break;
      }
      case 11:
        log << "show sprites\n";
        action(QStringLiteral("menuViewShowSprites"))->trigger();
        break;
      case 12: {
        const MapRect r{Pick(32 * scene.width), Pick(30 * scene.height), 1 + Pick(40), 1 + Pick(20)};
        log << "delete " << r.w << " x " << r.h << " at (" << r.x << ", " << r.y << ")\n";
        doc.FillCellRect(r, static_cast<std::uint8_t>(Pick(4)), QStringLiteral("Delete"));
        break;
      }
      case 13: case 14:
        log << "undo\n";
        doc.Undo();
        break;
      default:
        log << "redo\n";
        doc.Redo();
        break;
    }
  }

  // The screen view and each screen of the map against a full redraw.
  ::testing::AssertionResult Check() {
    const ScreenDocument& doc = TestDocument();
    const Scene& scene = doc.scene();
    const QImage& picture = map->view()->picture();
    SpriteOptions options;
    options.markCrowdedRows = true;
    for (int s = 0; s < scene.screenCount(); ++s) {
      const SceneScreen& screen = scene.screens[static_cast<std::size_t>(s)];
      Canvas fresh(256, 240);
      RenderScreen({screen.names, screen.attributes, scene.patterns, scene.palette}, doc.look(), fresh, doc.nesView());
      // The sprites stand on the current screen.
      if (doc.showSprites() && s == doc.currentScreen()) ComposeSceneSprites(scene, s, doc.look(), options, fresh);
      if (s == doc.currentScreen() && canvas("picNameTable").pixels() != fresh.pixels()) {
        return ::testing::AssertionFailure() << "the screen view differs from a full redraw";
      }
      const int x0 = 1 + (s % scene.width) * kMapStrideX, y0 = 1 + (s / scene.width) * kMapStrideY;
      for (int y = 0; y < 240; ++y) {
        const uchar* line = picture.constScanLine(y0 + y) + 3 * x0;
        const Colour* row = fresh.pixels().data() + 256 * y;
        for (int x = 0; x < 256; ++x) {
          const Colour c = row[x];
          if (line[3 * x] != RedOf(c) || line[3 * x + 1] != GreenOf(c) || line[3 * x + 2] != BlueOf(c)) {
            return ::testing::AssertionFailure() << "the map's screen " << s << " differs at (" << x << ", " << y
                                                 << ") from a full redraw";
          }
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult Go(unsigned seed, int steps) {
    gen.seed(seed);
    for (int i = 0; i < steps; ++i) {
      Step();
      if (auto r = Check(); !r) return r << "\nafter:\n" << log.str();
    }
    return ::testing::AssertionSuccess();
  }

  frmMap* map = nullptr;
  std::mt19937 gen;
  std::ostringstream log;
};

TEST_F(SceneViewsRandom, EveryViewShowsWhatAFullRedrawShows) {
  ASSERT_TRUE(Check()) << "at the start";
  const char* seeds = std::getenv("TILEQUILL_SCENE_VIEWS_SEEDS");
  const unsigned kSeeds = seeds ? static_cast<unsigned>(std::atoi(seeds)) : 3;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    ASSERT_TRUE(Go(seed, 80)) << "seed " << seed;
  }
}

}  // namespace
