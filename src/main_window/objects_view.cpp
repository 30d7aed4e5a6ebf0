// View > Objects: the window of the level's object types and objects, which
// a double-click on an object in the map also opens at its fields.
#include <QAction>
#include <QMenu>

#include "editors/frm_objects.h"
#include "main_window/frm_main.h"

void frmMain::BuildObjectItems(QMenu* menuView) {
  QAction* objects = menuView->addAction(QStringLiteral("Objects"));
  objects->setObjectName(QStringLiteral("menuViewObjects"));
  objects->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  connect(objects, &QAction::triggered, this, [this] { Present(ObjectsWindow()); });
  connect(&doc, &ScreenDocument::ObjectFieldsWanted, this, [this](int index) {
    frmObjects& window = ObjectsWindow();
    Present(window);
    window.EditObject(index);
  });
}

frmObjects& frmMain::ObjectsWindow() {
  if (!objectsWindow) {
    objectsWindow = new frmObjects(doc, this);
    ShareKeys(*objectsWindow);
  }
  return *objectsWindow;
}
