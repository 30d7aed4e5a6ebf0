#pragma once
// The style every window of the program is drawn in: the platform's own
// style, unchanged, except that the icons it makes for the menu bar's and
// tool bars' overflow buttons are made when first drawn. A menu bar builds
// its overflow button as it is created, and the style reads that button's
// pictures from files: finding their reader loads every image format plugin
// (GIF, ICO, JPEG) at start-up, for a button a fixed-size window never shows.

#include <QProxyStyle>

class ProgramStyle : public QProxyStyle {
 public:
  // Over `base`, which it owns; over the platform's own style when null.
  explicit ProgramStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Makes ProgramStyle the application's style, over the style Qt chose for
// it: the platform's, or the one a user named in QT_STYLE_OVERRIDE. Before
// any widget is made.
void UseProgramStyle();
