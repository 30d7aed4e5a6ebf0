// The row of the whole scene as a test ROM (iNES, NROM-128).

#include "formats/export_content.h"

namespace {

bool WholeScene(ExportShape shape) { return shape == ExportShape::Scene; }

ExportOutput WriteNes(const ExportRow&, const Scene& scene, const ExportRequest& request) {
  ExportOutput out;
  const Mirroring mirroring = request.mirroring.value_or(DefaultMirroring(scene));
  if (!request.ppumask) {
    out.bytes = BuildNesRom(scene, request.screen, mirroring, SceneOam(scene));
    return out;
  }
  Scene masked = scene;
  masked.nes.ppumask = *request.ppumask;
  out.bytes = BuildNesRom(masked, request.screen, mirroring, SceneOam(masked));
  return out;
}

}  // namespace

ExportRow NesRow() {
  return {{ExportForm::Rom, "nes", ".nes", "Test ROM (iNES)",
           "an iNES test ROM (NROM-128) of the scene: the screen and the one beside it, the palette, both pattern "
           "tables and the PPUMASK value",
           false},
          kExportMirroring | kExportPpuMask,
          nullptr,
          WholeScene,
          nullptr,
          WriteNes};
}
