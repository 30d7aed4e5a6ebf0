// The document's metatiles: the set as steps of the history, the brush, and
// painting areas of the map with it.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/screen_document.h"

// A change of the set holds the set before and after it: a few kilobytes at
// most, and changes of it are few beside those of the tables.
class MetatileStep : public HistoryStep {
 public:
  MetatileStep(ScreenDocument& doc, const QString& name, MetatileSet before, MetatileSet after)
      : HistoryStep(name), doc_(&doc), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { doc_->PutMetatileSet(before_); }
  void redo() override { doc_->PutMetatileSet(after_); }
  std::size_t bytes() const override {
    std::size_t total = sizeof(MetatileStep) + 16;
    for (const MetatileSet* m : {&before_, &after_}) {
      total += m->set.capacity() * sizeof(Metatile) + m->blocks.capacity() * sizeof(Metatile4) + 32;
      for (const std::string& flag : m->flags) total += flag.capacity() > 15 ? flag.capacity() + 16 : 0;
    }
    return total;
  }

 private:
  ScreenDocument* doc_;
  MetatileSet before_, after_;
};

// A property stroke changes a few property bytes and may make metatiles at
// the end of the set: its step holds those and nothing else of the set.
class PropertyStep : public HistoryStep {
 public:
  struct Change {
    int index;
    std::uint8_t before, after;
  };
  PropertyStep(ScreenDocument& doc, const QString& name, int firstMade, std::vector<Metatile> made,
               std::vector<Change> changes)
      : HistoryStep(name), doc_(&doc), firstMade_(firstMade), made_(std::move(made)), changes_(std::move(changes)) {}
  void undo() override {
    MetatileSet set = doc_->scene_.metatiles;
    for (const Change& c : changes_) set.set[static_cast<std::size_t>(c.index)].properties = c.before;
    set.set.resize(static_cast<std::size_t>(firstMade_));
    doc_->PutMetatileSet(set);
  }
  void redo() override {
    MetatileSet set = doc_->scene_.metatiles;
    for (const Change& c : changes_) set.set[static_cast<std::size_t>(c.index)].properties = c.after;
    set.set.insert(set.set.end(), made_.begin(), made_.end());
    doc_->PutMetatileSet(set);
  }
  std::size_t bytes() const override {
    return sizeof(PropertyStep) + 16 + made_.capacity() * sizeof(Metatile) + changes_.capacity() * sizeof(Change);
  }

 private:
  ScreenDocument* doc_;
  int firstMade_;
  std::vector<Metatile> made_;
  std::vector<Change> changes_;
};

// Steps made together and undone together, the last one first.
class JoinedStep : public HistoryStep {
 public:
  JoinedStep(const QString& name, std::vector<std::unique_ptr<HistoryStep>> steps)
      : HistoryStep(name), steps_(std::move(steps)) {}
  void undo() override {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)->undo();
  }
  void redo() override {
    for (const auto& step : steps_) step->redo();
  }
  std::size_t bytes() const override {
    std::size_t total = sizeof(JoinedStep) + 16 + steps_.capacity() * sizeof(steps_[0]) + 16;
    for (const auto& step : steps_) total += step->bytes();
    return total;
  }

 private:
  std::vector<std::unique_ptr<HistoryStep>> steps_;
};

void ScreenDocument::PushWithMetatiles(const QString& stepName, std::unique_ptr<HistoryStep> tables,
                                       MetatileSet before) {
  auto set = std::make_unique<MetatileStep>(*this, stepName, std::move(before), scene_.metatiles);
  if (!tables) {
    history_.push(set.release());
    return;
  }
  std::vector<std::unique_ptr<HistoryStep>> steps;
  steps.push_back(std::move(tables));
  steps.push_back(std::move(set));
  history_.push(new JoinedStep(stepName, std::move(steps)));
}

std::unique_ptr<HistoryStep> ScreenDocument::MetatileStepFrom(const QString& stepName, MetatileSet before) {
  return std::make_unique<MetatileStep>(*this, stepName, std::move(before), scene_.metatiles);
}

std::unique_ptr<HistoryStep> ScreenDocument::JoinSteps(const QString& stepName,
                                                       std::vector<std::unique_ptr<HistoryStep>> steps) {
  return std::make_unique<JoinedStep>(stepName, std::move(steps));
}

void ScreenDocument::PutMetatileSet(const MetatileSet& set) {
  scene_.metatiles = set;
  if (!scene_.metatiles.has(selectedMetatile_)) {
    selectedMetatile_ = std::max(0, scene_.metatiles.size() - 1);
  }
  if (!scene_.metatiles.hasBlock(selectedMetatile4_)) {
    selectedMetatile4_ = std::max(0, static_cast<int>(scene_.metatiles.blocks.size()) - 1);
  }
  DocumentChange change;
  change.metatiles = true;
  Emit(change);
  UpdateProjectModified();
  NoteModifiedCount();
}

void ScreenDocument::SetMetatiles(const MetatileSet& set, const QString& stepName) {
  if (set == scene_.metatiles || set.size() > kMaxMetatiles) return;
  if (gestureOpen_) EndGesture();
  MetatileSet before = scene_.metatiles;
  PutMetatileSet(set);
  history_.push(new MetatileStep(*this, stepName, std::move(before), set));
}

MetatilesFromMapResult ScreenDocument::MakeMetatilesFromMap() {
  MetatilesFromMapResult result = MetatilesFromMap(scene_, scene_.metatiles.set);
  if (!result.fits()) return result;
  MetatileSet next = scene_.metatiles;
  next.set = result.metatiles;
  static const QString kStepName = tr("Metatiles from Map");
  SetMetatiles(next, kStepName);
  return result;
}

void ScreenDocument::setSelectedMetatile(int index) {
  if (!scene_.metatiles.has(index) || (index == selectedMetatile_ && metatileBrush_ && !blockBrush_)) return;
  selectedMetatile_ = index;
  metatileBrush_ = true;
  blockBrush_ = false;
  DocumentChange change;
  change.metatiles = true;
  Emit(change);
}

// The stroke keeps the first value of each byte it changes, as a pen's
// stroke does, so a long drag holds no copy of any table.
void ScreenDocument::PaintMetatileOn(int screen, int column, int row, int index) {
  if (!scene_.hasScreen(screen) || !scene_.metatiles.has(index) ||
      static_cast<unsigned>(column) >= kScreenColumns || static_cast<unsigned>(row) >= kScreenRows) {
    return;
  }
  const int ax = column / 2, ay = row / 2;
  const Metatile metatile = scene_.metatiles.set[static_cast<std::size_t>(index)];
  if (AreaOf(scene_, screen, ax, ay).looksLike(metatile)) return;
  static const QString kStepName = tr("Paint Metatiles");
  const bool ownStep = !gestureOpen_;
  if (ownStep) BeginGesture(kStepName);
  const Region names{TableKind::NameTable, screen};
  const Region attributes{TableKind::AttributeTable, screen};
  const auto note = [this](const Region& r, std::size_t offset) {
    if (gestureBefore_.find(r) == gestureBefore_.end()) gestureBytes_[r].emplace(offset, PeekRegion(r, offset));
  };
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) note(names, static_cast<std::size_t>((2 * ay + j) * kScreenColumns + 2 * ax + i));
  }
  note(attributes, static_cast<std::size_t>((ay / 2) * 8 + ax / 2));
  PutMetatile(scene_, screen, ax, ay, metatile);
  UpdateModified({names, attributes});
  DocumentChange what;
  what.tables = kScreenTables;
  what.screen = screen;
  what.cells = {2 * ax, 2 * ay, 2, 2};
  Emit(what);
  if (ownStep) EndGesture();
}

void ScreenDocument::setSelectedProperty(int bit) {
  if (static_cast<unsigned>(bit) >= kMetatileFlags || bit == selectedProperty_) return;
  selectedProperty_ = bit;
  DocumentChange change;
  change.metatiles = true;
  Emit(change);
}

void ScreenDocument::setShowProperties(bool on) {
  if (on == showProperties_) return;
  showProperties_ = on;
  DocumentChange change;
  change.metatiles = true;
  Emit(change);
}

// The stroke is a gesture too, so that no undo lands in the middle of it;
// its step is the set's, pushed at its end.
void ScreenDocument::BeginPropertyStroke() {
  if (propertyStroke_) return;
  static const QString kStepName = tr("Paint Properties");
  BeginGesture(kStepName);
  propertyStroke_ = PropertyStroke{scene_.metatiles.size(), {}};
}

void ScreenDocument::EndPropertyStroke() {
  if (!propertyStroke_) return;
  const PropertyStroke stroke = std::move(*propertyStroke_);
  propertyStroke_.reset();
  EndGesture();
  const std::vector<Metatile>& set = scene_.metatiles.set;
  std::vector<PropertyStep::Change> changes;
  for (const auto& [index, before] : stroke.before) {
    const std::uint8_t after = set[static_cast<std::size_t>(index)].properties;
    if (after != before) changes.push_back({index, before, after});
  }
  std::vector<Metatile> made(set.begin() + stroke.firstMade, set.end());
  if (changes.empty() && made.empty()) return;
  static const QString kStepName = tr("Paint Properties");
  history_.push(new PropertyStep(*this, kStepName, stroke.firstMade, std::move(made), std::move(changes)));
}

bool ScreenDocument::PaintPropertyOn(int screen, int column, int row, int bit, bool on) {
  if (!scene_.hasScreen(screen) || static_cast<unsigned>(column) >= kScreenColumns ||
      static_cast<unsigned>(row) >= kScreenRows || static_cast<unsigned>(bit) >= kMetatileFlags) {
    return false;
  }
  const Metatile area = AreaOf(scene_, screen, column / 2, row / 2);
  int index = FindMetatile(scene_.metatiles, area);
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  if (index >= 0) {
    if (((scene_.metatiles.set[static_cast<std::size_t>(index)].properties & mask) != 0) == on) return true;
  } else if (!on) {
    return true;  // no metatile, so no property to clear
  } else if (scene_.metatiles.size() >= kMaxMetatiles) {
    return false;
  }
  const bool ownStep = !propertyStroke_;
  if (ownStep) BeginPropertyStroke();
  if (index < 0) {
    scene_.metatiles.set.push_back(area);
    index = scene_.metatiles.size() - 1;
  }
  std::uint8_t& properties = scene_.metatiles.set[static_cast<std::size_t>(index)].properties;
  if (index < propertyStroke_->firstMade) propertyStroke_->before.emplace(index, properties);
  properties = static_cast<std::uint8_t>(on ? properties | mask : properties & ~mask);
  DocumentChange change;
  change.metatiles = true;
  change.metatile = index;
  Emit(change);
  UpdateProjectModified();
  NoteModifiedCount();
  if (ownStep) EndPropertyStroke();
  return true;
}
