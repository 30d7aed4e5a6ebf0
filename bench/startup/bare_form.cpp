// A bare form the size of the editor's main window with the same widgets,
// kind by kind: a menu bar and its 16 menus, 4 picture areas, 32 colour
// swatches, 5 labels, 8 buttons, 2 group boxes holding 2 check boxes and 2
// scroll bars, 8 more check boxes; 83 widgets with the window, as the
// editor has. None of the editor's own work: its start-up is measured
// against this.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

namespace {

QWidget* Area(QWidget* parent, int x, int y, int w, int h, Qt::GlobalColor colour) {
  auto* area = new QWidget(parent);
  area->setGeometry(x, y, w, h);
  QPalette palette = area->palette();
  palette.setColor(QPalette::Window, colour);
  area->setPalette(palette);
  area->setAutoFillBackground(true);
  return area;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare form"));
  QMenuBar* bar = window.menuBar();
  // As many menus as the editor's, the bar's own menu of what doesn't fit
  // among them: four with eleven submenus between them.
  int submenus = 11;
  for (const char* name : {"File", "Edit", "View", "Help"}) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(name));
    menu->addAction(QStringLiteral("Item"));
    for (int i = 0; i < 3 && submenus > 0; ++i, --submenus) {
      menu->addMenu(QStringLiteral("Submenu %1").arg(i))->addAction(QStringLiteral("Item"));
    }
  }
  auto* client = new QWidget(&window);
  client->setFixedSize(709, 397);
  window.setCentralWidget(client);

  Area(client, 16, 24, 256, 240, Qt::darkBlue);
  Area(client, 304, 24, 128, 128, Qt::darkGreen);
  Area(client, 448, 24, 256, 240, Qt::darkRed);
  Area(client, 336, 232, 64, 64, Qt::gray);
  for (int i = 0; i < 32; ++i) {
    Area(client, 448 + 16 * (i % 16), i < 16 ? 296 : 312, 17, 17, i % 2 ? Qt::cyan : Qt::magenta);
  }
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(QStringLiteral("Label %1").arg(i), client);
    label->setGeometry(16 + 60 * i, 266, 56, 17);
  }
  for (int i = 0; i < 8; ++i) {
    auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), client);
    button->setGeometry(16 + 56 * i, 2, 52, 17);
  }
  auto* grids = new QGroupBox(QStringLiteral("Group 1"), client);
  grids->setGeometry(16, 312, 177, 81);
  for (int i = 0; i < 2; ++i) {
    auto* box = new QCheckBox(QStringLiteral("Box %1").arg(i), grids);
    box->setGeometry(8, 24 + 24 * i, 65, 20);
    auto* scroll = new QScrollBar(Qt::Horizontal, grids);
    scroll->setGeometry(72, 23 + 24 * i, 97, 17);
  }
  auto* bits = new QGroupBox(QStringLiteral("Group 2"), client);
  bits->setGeometry(208, 336, 161, 57);
  for (int i = 0; i < 8; ++i) {
    auto* box = new QCheckBox(bits);
    box->setGeometry(8 + 19 * i, 24, 17, 17);
  }
  window.show();
  return QApplication::exec();
}
