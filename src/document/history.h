#pragma once
// The document's history: a list of steps and the place in it, with a bound
// on the memory the steps hold. Qt's own undo stack can limit only the number
// of steps, and a step can be 7 bytes or 40 KB; this one counts the bytes and
// lets the oldest steps go when a new one would pass the bound.

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <memory>

class HistoryStep {
 public:
  explicit HistoryStep(QString text) : text_(std::move(text)) {}
  virtual ~HistoryStep() = default;
  HistoryStep(const HistoryStep&) = delete;
  HistoryStep& operator=(const HistoryStep&) = delete;

  // A step is pushed after its change is made: redo makes it again after an undo.
  virtual void undo() = 0;
  virtual void redo() = 0;
  // The memory the step holds, itself included.
  virtual std::size_t bytes() const = 0;
  const QString& text() const { return text_; }

 private:
  QString text_;  // shared with every other step of the same name
};

class History : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kDefaultByteLimit = 64u << 20;  // 64 MiB

  explicit History(QObject* parent = nullptr) : QObject(parent) {}

  // What a push did. Callers ask this, not the step count: at the bound a
  // push lets the oldest step go, and the count stays what it was.
  struct Pushed {
    bool pushed = false;  // the step is now the one to undo
    int redoDropped = 0;  // steps that could have been redone, gone
    int oldestDropped = 0;  // the oldest steps, let go for the bound
    explicit operator bool() const { return pushed; }
  };
  // Takes the step, after dropping every step that could be redone. Oldest
  // steps go while the steps hold more than the bound (the newest stays).
  // A null step is no step: nothing changes.
  Pushed push(HistoryStep* step);
  void undo();
  void redo();
  // Forgets every step: nothing to undo or redo.
  void clear();

  int count() const { return static_cast<int>(steps_.size()); }
  // How many steps are done: the next undo is step index() - 1.
  int index() const { return index_; }
  bool canUndo() const { return index_ > 0; }
  bool canRedo() const { return index_ < count(); }
  QString undoText() const { return canUndo() ? steps_[static_cast<std::size_t>(index_ - 1)]->text() : QString(); }
  QString redoText() const { return canRedo() ? steps_[static_cast<std::size_t>(index_)]->text() : QString(); }
  HistoryStep* step(int i) const { return steps_[static_cast<std::size_t>(i)].get(); }

  std::size_t bytes() const { return bytes_; }
  std::size_t byteLimit() const { return limit_; }
  void setByteLimit(std::size_t limit);

 signals:
  // The place in the history or the steps around it changed.
  void indexChanged(int index);

 private:
  int Trim();  // how many steps went

  std::deque<std::unique_ptr<HistoryStep>> steps_;
  int index_ = 0;
  std::size_t bytes_ = 0;
  std::size_t limit_ = kDefaultByteLimit;
};
