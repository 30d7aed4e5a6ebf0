#pragma once
// The command line's sprites: export --table metasprites and --table oam,
// and render --sprites. No widgets.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "formats/export_formats.h"
#include "scene/scene.h"

// "120,112": a stage position; false when text is not two whole numbers in
// the stage's range.
bool ParseStagePosition(const std::string& text, int* x, int* y);

struct SpriteExportRequest {
  bool oam = false;                 // --table oam, else metasprites
  std::optional<int> metasprite;    // --metasprite N; the selected one when not given
  std::optional<std::pair<int, int>> at;  // --at X,Y; the stage when not given
  ExportForm form = ExportForm::Bin;
  std::string table;    // the C array or label of the list (metasprites)
  std::string segment;  // the ca65 segment
};

// The bytes to write: the metasprites as bin, C or ca65, or the raw 256 bytes
// of OAM (which the caller writes in the form asked, as any table). Empty,
// with *error, when there is nothing to write; hidden sprites of an OAM are
// told on err as warnings.
std::vector<std::uint8_t> SpriteExportBytes(const SceneSprites& sprites, const SpriteExportRequest& request,
                                            std::ostream& err, std::string* error);

// Draws the selected metasprite at its stage over screen `screen` of the
// scene, whose pixels the canvas holds at (dx, dy).
void RenderSceneSprites(const Scene& scene, int screen, const ColourLook& look, class Canvas& canvas, int dx, int dy);
