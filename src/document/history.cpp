#include "document/history.h"

History::Pushed History::push(HistoryStep* step) {
  Pushed result;
  if (!step) return result;
  std::unique_ptr<HistoryStep> owned(step);
  while (count() > index_) {
    bytes_ -= steps_.back()->bytes();
    steps_.pop_back();
    ++result.redoDropped;
  }
  bytes_ += owned->bytes();
  steps_.push_back(std::move(owned));
  ++index_;
  result.oldestDropped = Trim();
  result.pushed = true;
  emit indexChanged(index_);
  return result;
}

void History::undo() {
  if (!canUndo()) return;
  --index_;
  steps_[static_cast<std::size_t>(index_)]->undo();
  emit indexChanged(index_);
}

void History::redo() {
  if (!canRedo()) return;
  steps_[static_cast<std::size_t>(index_)]->redo();
  ++index_;
  emit indexChanged(index_);
}

void History::clear() {
  steps_.clear();
  index_ = 0;
  bytes_ = 0;
  emit indexChanged(index_);
}

void History::setByteLimit(std::size_t limit) {
  limit_ = limit;
  Trim();
  emit indexChanged(index_);
}

// The oldest steps go first; whether a table is unsaved is a matter of its
// bytes and its file, so no step is needed to tell it.
int History::Trim() {
  int dropped = 0;
  while (bytes_ > limit_ && steps_.size() > 1 && index_ > 0) {
    bytes_ -= steps_.front()->bytes();
    steps_.pop_front();
    --index_;
    ++dropped;
  }
  return dropped;
}
