// Steps that change the map's size: Add and Remove Column or Row, and the
// import of a map. A step holds the map's size and table bytes, never files:
// the files of screens that come and go are bindings, which a Save As
// rewrites in every step (document_steps.cpp).
#include <algorithm>

#include "document/document_steps.h"

using document_diff::AppendDiff;

ScreenDocument::MapSide ScreenDocument::SideOf(int w, int h, const std::vector<bool>& overwritten) const {
  MapSide side;
  side.width = scene_.width;
  side.height = scene_.height;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    const bool only = s % scene_.width >= w || s / scene_.width >= h;
    const bool over = static_cast<std::size_t>(s) < overwritten.size() && overwritten[static_cast<std::size_t>(s)];
    for (TableKind kind : {TableKind::NameTable, TableKind::AttributeTable}) {
      const Region r{kind, s};
      if (only) side.files.push_back({r, BindingOf(r)});
      if (!only && !over) continue;
      std::vector<std::uint8_t> bytes = RegionBytes(r);
      // A screen that comes with a resize is zero already.
      if (!over && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) continue;
      side.tables.push_back({r, std::move(bytes)});
    }
  }
  return side;
}

void ScreenDocument::PutMap(const MapSide& side) {
  const int oldWidth = scene_.width;
  scene_.Resize(side.width, side.height);
  for (const PlacedTable& t : side.tables) SetRegionBytes(t.region, t.bytes);
  for (const PlacedFile& f : side.files) BindingOf(f.region) = f.binding;
  screenModified_.assign(scene_.screens.size(), {false, false});
  modifiedCount_ = 0;
  for (bool m : sharedModified_) modifiedCount_ += m ? 1 : 0;
  std::vector<Region> perScreen;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    perScreen.push_back({TableKind::NameTable, s});
    perScreen.push_back({TableKind::AttributeTable, s});
  }
  UpdateModified(perScreen);
  UpdateProjectModified();
  // The windows show the screen at the current index: when that is now
  // another screen, or this side gave it other bytes, they are told so.
  bool moved = current_ >= scene_.screenCount();
  if (moved) current_ = 0;
  moved = moved || current_ % oldWidth != current_ % scene_.width || current_ / oldWidth != current_ / scene_.width;
  for (const PlacedTable& t : side.tables) moved = moved || t.region.screen == current_;
  DocumentChange change;
  change.mapSize = true;
  change.currentScreen = moved;
  Emit(change);
}

void ScreenDocument::ResizeMap(int w, int h, const QString& stepName) {
  w = std::clamp(w, 1, kMaxMapSide);
  h = std::clamp(h, 1, kMaxMapSide);
  if (w == scene_.width && h == scene_.height) return;
  if (gestureOpen_) EndGesture();
  const int w0 = scene_.width, h0 = scene_.height;
  MapSide before = SideOf(w, h, {});
  MapSide resized;
  resized.width = w;
  resized.height = h;
  PutMap(resized);
  history_.push(new TableStep(*this, stepName, std::move(before), SideOf(w0, h0, {})));
}

void ScreenDocument::ImportMap(int w, int h, const std::vector<ScreenBytes>& screens, const ScreenBytes& shared,
                               const QString& stepName) {
  w = std::clamp(w, 1, kMaxMapSide);
  h = std::clamp(h, 1, kMaxMapSide);
  if (gestureOpen_) EndGesture();
  const int w0 = scene_.width, h0 = scene_.height;
  // The screens the import gives bytes, in the map before it and after it.
  const auto imported = [&](int s, int width) {
    const int x = s % width, y = s / width;
    return x < w && y < h && static_cast<std::size_t>(y * w + x) < screens.size();
  };
  std::vector<bool> overwritten(static_cast<std::size_t>(scene_.screenCount()));
  for (int s = 0; s < scene_.screenCount(); ++s) overwritten[static_cast<std::size_t>(s)] = imported(s, w0);
  MapSide before = SideOf(w, h, overwritten);
  const Region patterns{TableKind::PatternTable, 0}, palette{TableKind::Palette, 0};
  const std::vector<std::uint8_t> patternsBefore = RegionBytes(patterns), paletteBefore = RegionBytes(palette);
  MapSide next;
  next.width = w;
  next.height = h;
  PutMap(next);
  overwritten.assign(static_cast<std::size_t>(scene_.screenCount()), false);
  for (std::size_t s = 0; s < scene_.screens.size() && s < screens.size(); ++s) {
    scene_.screens[s].names.setBytes(screens[s].names);
    scene_.screens[s].attributes.setBytes(screens[s].attributes);
    overwritten[s] = true;
  }
  MapSide after = SideOf(w0, h0, overwritten);
  scene_.patterns.setChrBytes(shared.chr);
  scene_.palette.setBytes(shared.palette);
  Diff diff;
  AppendDiff(diff, patterns.kind, 0, patternsBefore, RegionBytes(patterns));
  AppendDiff(diff, palette.kind, 0, paletteBefore, RegionBytes(palette));
  history_.push(new TableStep(*this, stepName, std::move(before), std::move(after), std::move(diff)));
  UpdateAllModified();
  Emit(DocumentChange::Everything(current_));
}

