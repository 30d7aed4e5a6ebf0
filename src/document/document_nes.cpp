// The NES view's switches and the palette's mirrored entries.

#include "document/screen_document.h"

void ScreenDocument::setNesView(bool on) {
  if (scene_.nes.on == on) return;
  scene_.nes.on = on;
  DocumentChange change;
  change.look = true;
  Emit(change);
  UpdateProjectModified();
}

void ScreenDocument::setPpuMask(std::uint8_t mask) {
  if (scene_.nes.ppumask == mask) return;
  scene_.nes.ppumask = mask;
  look_.greyscale = (mask & ppu_mask::kGreyscale) != 0;
  DocumentChange change;
  change.look = true;
  Emit(change);
  UpdateProjectModified();
}

void ScreenDocument::SetPaletteEntryMirrored(int index, std::uint8_t value) {
  if (static_cast<unsigned>(index) >= kPaletteBytes) return;
  if (index % 4 != 0) {
    SetPaletteEntry(index, value);
    return;
  }
  const bool own = !gestureOpen_;
  if (own) BeginGesture(tr("Set Palette Entry"));
  SetPaletteEntry(index, value);
  SetPaletteEntry(index ^ 16, value);
  if (own) EndGesture();
}
