// What History::push says it did: callers learn from it whether a step was
// taken, never from the step count, which stays the same at the bound.
#include <gtest/gtest.h>

#include "document/history.h"

namespace {

class SizedStep : public HistoryStep {
 public:
  explicit SizedStep(std::size_t size) : HistoryStep(QStringLiteral("Step")), size_(size) {}
  void undo() override {}
  void redo() override {}
  std::size_t bytes() const override { return size_; }

 private:
  std::size_t size_;
};

TEST(HistoryPush, SaysWhatWasTakenAndWhatWasLetGo) {
  struct Case {
    const char* name;
    std::size_t limit;
    int pushesBefore;
    int undosBefore;
    int redoDropped;
    int oldestDropped;
  };
  const Case cases[] = {
      {"RoomForAll", 1000, 3, 0, 0, 0},
      {"AfterUndos", 1000, 3, 2, 2, 0},
      {"AtTheBound", 250, 2, 0, 0, 1},
      {"OnlyTheNewestFits", 50, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History history;
    history.setByteLimit(c.limit);
    for (int i = 0; i < c.pushesBefore; ++i) history.push(new SizedStep(100));
    for (int i = 0; i < c.undosBefore; ++i) history.undo();
    const int countBefore = history.count();
    const History::Pushed pushed = history.push(new SizedStep(100));
    EXPECT_TRUE(pushed);
    EXPECT_EQ(pushed.redoDropped, c.redoDropped);
    EXPECT_EQ(pushed.oldestDropped, c.oldestDropped);
    EXPECT_EQ(history.count(), countBefore - c.redoDropped - c.oldestDropped + 1);
    EXPECT_EQ(history.index(), history.count());
  }
}

TEST(HistoryPush, NoStepIsNoPush) {
  History history;
  history.push(new SizedStep(10));
  history.undo();
  const History::Pushed pushed = history.push(nullptr);
  EXPECT_FALSE(pushed);
  EXPECT_TRUE(history.canRedo()) << "nothing to redo may be dropped for no step";
}

}  // namespace
