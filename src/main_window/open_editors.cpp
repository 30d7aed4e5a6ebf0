// Opening the editor windows from the main window: the main window steps
// out of the way while an editor is open and redraws what the editor may
// have changed once it is closed.
#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "app/shared_tables.h"
#include "display/canvas_widget.h"
#include "display/swatch.h"
#include "editors/frm_att_edit.h"
#include "editors/frm_pal_edit.h"
#include "editors/frm_pat_edit.h"
#include "main_window/frm_main.h"

namespace {

void CentreOnScreen(QWidget& window, const QScreen* screen) {
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

// Shows the editor in place of the main window, waits until the user has
// closed it, redraws, and brings the main window back. The wait blocks in
// an event loop that the editor's close ends; the editor's own handlers run
// inside it.
void RunEditor(QMainWindow& main, EditorWindow* editor, const std::function<void()>& redraw) {
  const QScreen* screen = main.screen();
  main.setEnabled(false);
  main.hide();

  CentreOnScreen(*editor, screen);
  QEventLoop wait;
  QObject::connect(editor, &EditorWindow::Unloaded, &wait, &QEventLoop::quit);
  editor->show();
  editor->activateWindow();
  // One round only: the loop also ends when the whole program is ending,
  // and then there is nothing left to wait for.
  if (editor->isEditorOpen()) wait.exec();

  redraw();
  editor->hide();
  editor->deleteLater();
  main.show();
  main.setEnabled(true);
}

}  // namespace

void frmMain::ConnectEditorOpeners() {
  connect(cmdEditPatTable, &QPushButton::clicked, this, [this] { cmdEditPatTable_Click(); });
  connect(picAttributeTable, &CanvasWidget::DblClick, this, [this] { picAttributeTable_DblClick(); });
  for (int i = 0; i < static_cast<int>(lblPal.size()); ++i) {
    connect(lblPal[i], &Swatch::DblClick, this, [this, i] { lblPal_DblClick(i); });
  }
}

void frmMain::cmdEditPatTable_Click() {
  RunEditor(*this, new frmPatEdit(), [this] {
    // In the main window's own palette set, whatever set the editor showed last.
    DrawPatternTable();
    NameTable().DrawNameTable(picNameTable->canvas());
    DrawSelectedTile();
  });
}

void frmMain::picAttributeTable_DblClick() {
  RunEditor(*this, new frmAttEdit(), [this] {
    AttTable().DrawScreen(picAttributeTable->canvas());
    NameTable().DrawNameTable(picNameTable->canvas());
  });
}

// Any swatch of either row opens the palette editor.
void frmMain::lblPal_DblClick(int) {
  RunEditor(*this, new frmPalEdit(), [this] {
    // The swatches first: the pattern table takes its colours from them.
    DrawPalette();
    DrawPatternTable();
    NameTable().DrawNameTable(picNameTable->canvas());
    DrawSelectedTile();
  });
}
