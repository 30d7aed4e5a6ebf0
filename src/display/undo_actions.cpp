#include "display/undo_actions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "document/screen_document.h"

void AddUndoRedoItems(QWidget& window, ScreenDocument& doc, QMenu* menu) {
  History& history = doc.history();
  auto* undo = new QAction(&window);
  undo->setObjectName(QStringLiteral("menuEditUndo"));
  undo->setShortcuts(QKeySequence::Undo);
  auto* redo = new QAction(&window);
  redo->setObjectName(QStringLiteral("menuEditRedo"));
  redo->setShortcuts(QKeySequence::Redo);
  // Ctrl+Y is the other common redo key; Qt names it only on some desktops.
  QList<QKeySequence> redoKeys = redo->shortcuts();
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))) {
    redoKeys << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  }
  redo->setShortcuts(redoKeys);

  auto showUndo = [undo, &history] {
    const QString text = history.undoText();
    undo->setText(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + text);
    undo->setEnabled(history.canUndo());
  };
  auto showRedo = [redo, &history] {
    const QString text = history.redoText();
    redo->setText(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + text);
    redo->setEnabled(history.canRedo());
  };
  showUndo();
  showRedo();
  QObject::connect(&history, &History::indexChanged, undo, showUndo);
  QObject::connect(&history, &History::indexChanged, redo, showRedo);
  QObject::connect(undo, &QAction::triggered, &doc, [&doc] { doc.Undo(); });
  QObject::connect(redo, &QAction::triggered, &doc, [&doc] { doc.Redo(); });

  window.addAction(undo);
  window.addAction(redo);
  if (menu) {
    menu->addAction(undo);
    menu->addAction(redo);
  }
}
