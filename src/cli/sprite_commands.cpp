/*
 * Turns a scene's sprites into export bytes, parses a stage position and draws the sprites on a
 * canvas. An export takes one of two paths: OAM for a single metasprite, or the whole list in the
 * form asked. Errors come back through a string, while warnings about hidden sprites go to the
 * stream.
 */
#include "cli/sprite_commands.h"

#include <charconv>
#include <ostream>

#include "formats/sprite_export.h"
#include "render/sprite_render.h"

bool ParseStagePosition(const std::string& text, int* x, int* y) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  // from_chars takes no leading space or plus sign, and stop == end refuses trailing text, so
  // "120, 112" and "120,112,5" both fail. x may already be written when y is refused, so neither
  // counts after false.
  const auto whole = [](const std::string& part, int* out) {
    const char* begin = part.data();
    const char* end = begin + part.size();
    const auto [stop, ec] = std::from_chars(begin, end, *out);
    return ec == std::errc() && stop == end && !part.empty() && *out >= kMinStage && *out <= kMaxStage;
  };
  return whole(text.substr(0, comma), x) && whole(text.substr(comma + 1), y);
}

std::vector<std::uint8_t> SpriteExportBytes(const SceneSprites& sprites, const SpriteExportRequest& request,
                                            std::ostream& err, std::string* error) {
  if (sprites.metasprites.empty()) {
    *error = "there are no metasprites";
    return {};
  }
  if (request.oam) {
    // A given number wins, then the selection, then metasprite 0, which exists because an empty
    // list has already returned. A given number must lie within the list.
    const int index = request.metasprite.value_or(sprites.hasSelected() ? sprites.selected : 0);
    const Metasprite& m = sprites.metasprites[static_cast<std::size_t>(index)];
    const int x = request.at ? request.at->first : sprites.stageX;
    const int y = request.at ? request.at->second : sprites.stageY;
    std::vector<std::string> hidden;
    std::vector<std::uint8_t> oam = OamBytes(m, x, y, &hidden);
    for (const std::string& line : hidden) err << "tilequill: warning: " << line << '\n';
    return oam;
  }
  MetaspriteExport out;
  switch (request.form) {
    case ExportForm::C: out = MetaspritesC(sprites, request.table); break;
    case ExportForm::Asm: out = MetaspritesAsm(sprites, request.table, request.segment); break;
    default: out = MetaspritesBin(sprites); break;
  }
  if (!out.ok()) *error = out.error;
  return out.bytes;
}

void RenderSceneSprites(const Scene& scene, int screen, const ColourLook& look, Canvas& canvas, int dx, int dy) {
  ComposeSceneSprites(scene, screen, look, SpriteOptions{}, canvas, dx, dy);
}
