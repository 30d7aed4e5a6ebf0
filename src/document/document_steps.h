#pragma once
// What the document's files share and no one else sees: the packed form of a
// step's changed bytes, and the steps of tables. The document's steps live in
// document_steps.cpp, the edits that make them in document_edits.cpp.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/screen_document.h"

namespace document_diff {

// The background pattern table as decoded pixels, one byte each.
constexpr std::size_t kPixelBytes = 16 * 16 * 8 * 8;
// Where a tile's pixel lies in those bytes.
std::size_t PixelOffset(int tile, int x, int y);
// The cells whose colours a run of attribute bytes sets.
CellRect CellsOfBlocks(std::size_t first, std::size_t last);
// The cells of the quadrants of attribute byte `block` whose sets differ
// between the two values: a repaint of one 16 x 16 area repaints no more.
CellRect CellsOfQuadrants(std::size_t block, std::uint8_t before, std::uint8_t after);

// The changed bytes of a step, packed: for each run of changed bytes, its
// table kind (1 byte), screen (1), offset (2), length (2), the old bytes,
// then the new ones.
using Diff = std::vector<std::uint8_t>;
constexpr std::size_t kRunHeader = 6;
// Adds the runs where b differs from a.
void AppendDiff(Diff& diff, TableKind kind, int screen, const std::vector<std::uint8_t>& a,
                const std::vector<std::uint8_t>& b);

}  // namespace document_diff

using document_diff::Diff;

// One step of the history: the bytes it changed and, for a load, the
// bindings before and after it.
class TableStep : public HistoryStep {
 public:
  using Region = ScreenDocument::Region;
  using BindingChange = ScreenDocument::BindingChange;

  // The commonest step: one byte of one table.
  TableStep(ScreenDocument& doc, const QString& name, const Region& r, std::size_t offset,
            std::uint8_t before, std::uint8_t after)
      : HistoryStep(name), doc_(&doc) {
    inline_[0] = static_cast<std::uint8_t>(r.kind);
    inline_[1] = static_cast<std::uint8_t>(r.screen);
    inline_[2] = static_cast<std::uint8_t>(offset & 0xFF);
    inline_[3] = static_cast<std::uint8_t>(offset >> 8);
    inline_[4] = before;
    inline_[5] = after;
    state_ = kInline;
  }

  using MapSide = ScreenDocument::MapSide;
  // A new map, and with it (when diff isn't empty) changes of the shared tables.
  TableStep(ScreenDocument& doc, const QString& name, MapSide before, MapSide after, Diff diff = {})
      : HistoryStep(name), doc_(&doc), heavy_(std::make_unique<Heavy>()) {
    heavy_->map = std::make_unique<std::pair<MapSide, MapSide>>(std::move(before), std::move(after));
    diff.shrink_to_fit();
    heavy_->diff = std::move(diff);
  }

  TableStep(ScreenDocument& doc, const QString& name, Diff diff, std::vector<BindingChange> bindings)
      : HistoryStep(name), doc_(&doc), heavy_(std::make_unique<Heavy>()) {
    diff.shrink_to_fit();
    heavy_->diff = std::move(diff);
    heavy_->bindings = std::move(bindings);
  }

  void undo() override { Apply(false); }
  void redo() override { Apply(true); }

  // What the step holds, with a heap block's usual overhead for each block.
  std::size_t bytes() const override;

  // Points what the step binds to `from` at `to`, for the table that `at`
  // names on the side of the step nearer to the present (the after side when
  // walking back from it), and moves `at` to the far side. False when the
  // step made that table: steps further on knew another table at its place.
  bool Retarget(Region& at, const FileBinding& from, const FileBinding& to, bool backward);

 private:
  void Apply(bool newSide);

  // A history of many small steps (100,000 placed tiles) must stay small.
  // The edits name their steps with one shared text each, so no step holds
  // a copy of its name, and a one-byte change lives in the step itself,
  // which then takes 40 bytes beside what the history keeps for every step.
  static constexpr std::uint8_t kInline = 0x01;
  struct Heavy {
    Diff diff;
    std::vector<BindingChange> bindings;
    std::unique_ptr<std::pair<MapSide, MapSide>> map;  // a resize: the map before and after
  };
  ScreenDocument* doc_;
  std::unique_ptr<Heavy> heavy_;
  std::uint8_t inline_[6] = {};
  std::uint8_t state_ = 0;  // inline or not
};

// A shift of a screen's name table is a rotation: its undo is the opposite
// shift, so the step holds no bytes at all.
class ShiftStep : public HistoryStep {
 public:
  using Direction = ScreenDocument::Direction;
  ShiftStep(ScreenDocument& doc, const QString& name, int screen, Direction direction)
      : HistoryStep(name), doc_(&doc), screen_(screen), direction_(direction) {}
  void undo() override { doc_->ShiftNames(screen_, Opposite(direction_)); }
  void redo() override { doc_->ShiftNames(screen_, direction_); }
  std::size_t bytes() const override { return sizeof(ShiftStep) + 16; }

 private:
  static Direction Opposite(Direction d) {
    switch (d) {
      case Direction::Up:
        return Direction::Down;
      case Direction::Down:
        return Direction::Up;
      case Direction::Left:
        return Direction::Right;
      case Direction::Right:
        break;
    }
    return Direction::Left;
  }
  ScreenDocument* doc_;
  int screen_;
  Direction direction_;
};

