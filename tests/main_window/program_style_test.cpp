// The program's style draws as the platform's own; only the overflow
// buttons' icons wait until they are drawn.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

#include "display/program_style.h"

namespace {

QImage Picture(const QIcon& icon, int side) {
  return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QStyle& BaseStyle() {
  const auto* style = dynamic_cast<const ProgramStyle*>(QApplication::style());
  EXPECT_NE(style, nullptr) << "the tests run in the program's style";
  return style ? *style->baseStyle() : *QApplication::style();
}

TEST(ProgramStyleTest, IconsAreThePlatformStylesPictures) {
  const QStyle::StandardPixmap icons[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                          QStyle::SP_ToolBarVerticalExtensionButton,
                                          QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton};
  for (const QStyle::StandardPixmap which : icons) {
    SCOPED_TRACE(static_cast<int>(which));
    const QIcon expected = BaseStyle().standardIcon(which);
    const QIcon icon = QApplication::style()->standardIcon(which);
    // A copy taken before the first use still makes the same picture.
    const QIcon copy = icon;
    EXPECT_EQ(icon.isNull(), expected.isNull());
    EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
    for (const int side : {8, 16, 32}) {
      EXPECT_EQ(Picture(icon, side), Picture(expected, side)) << side;
      EXPECT_EQ(Picture(copy, side), Picture(expected, side)) << side;
      EXPECT_EQ(icon.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
    }
  }
}

// A menu bar too narrow for its menus shows its overflow button, with the
// platform style's picture on it.
TEST(ProgramStyleTest, MenuBarOverflowButtonShowsThePlatformPicture) {
  QMenuBar bar;
  for (int i = 0; i < 12; ++i) bar.addMenu(QStringLiteral("Menu number %1").arg(i));
  bar.resize(120, bar.sizeHint().height());
  bar.show();
  QApplication::processEvents();
  QToolButton* overflow = nullptr;
  for (QToolButton* button : bar.findChildren<QToolButton*>()) {
    if (button->isVisible()) overflow = button;
  }
  ASSERT_NE(overflow, nullptr);
  const QIcon expected = BaseStyle().standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  EXPECT_EQ(Picture(overflow->icon(), 16), Picture(expected, 16));
}

// A style the user names in QT_STYLE_OVERRIDE is still the one drawn.
TEST(ProgramStyleTest, GoesOverTheStyleQtChose) {
  const QString before = BaseStyle().name();
  QApplication::setStyle(QStringLiteral("Windows"));
  UseProgramStyle();
  EXPECT_EQ(BaseStyle().name().toLower(), QStringLiteral("windows"));
  QApplication::setStyle(QStyleFactory::create(before));
  UseProgramStyle();
  EXPECT_EQ(BaseStyle().name(), before);
}

}  // namespace
