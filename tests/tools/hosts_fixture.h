#pragma once
// Both hosts of the tools up at once over one 2 x 1 map: the main window's
// screen view (showing screen 0) and the map window. Gestures are given in
// scene pixels of screen 0 and sent to either host as real mouse events.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "display/canvas_widget.h"
#include "editors/frm_map.h"
#include "main_window/frm_main.h"
#include "main_window/screen_view_tools.h"
#include "render/render.h"
#include "render/sprite_render.h"
#include "support/document_tables.h"
#include "support/scripted_dialogs.h"

enum class Host { ScreenView, Map };

inline const char* HostName(Host host) { return host == Host::ScreenView ? "screen view" : "map"; }

class HostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedTables();
    TestDocument().ResizeMap(2, 1);
    TestDocument().setShowSprites(false);
    window = std::make_unique<frmMain>(TestDocument());
    window->show();
    window->findChild<QAction*>(QStringLiteral("menuViewMap"))->trigger();
    map = window->findChild<frmMap*>();
    ASSERT_NE(map, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    TestDocument().setShowSprites(false);
  }

  CanvasWidget* screenView() const { return window->findChild<CanvasWidget*>(QStringLiteral("picNameTable")); }
  ScreenViewTools* screenTools() const { return window->findChild<ScreenViewTools*>(); }
  ToolBox& tools(Host host) const { return host == Host::ScreenView ? screenTools()->tools() : map->view()->tools(); }
  QWidget* widget(Host host) const {
    return host == Host::ScreenView ? static_cast<QWidget*>(screenView()) : map->view();
  }
  QMainWindow* hostWindow(Host host) const {
    return host == Host::ScreenView ? static_cast<QMainWindow*>(window.get()) : map;
  }
  // Where scene pixel (x, y) of screens 0 and 1 (the map's) shows in the host's widget.
  QPointF At(Host host, int x, int y) const {
    if (host == Host::ScreenView) return {x + 0.25, y + 0.25};
    const double mx = 1 + (x / 256) * 257 + x % 256 + 0.5;
    return {mx * map->view()->zoom(), (1 + y + 0.5) * map->view()->zoom()};
  }
  void Mouse(Host host, QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = {}) const {
    QWidget* w = widget(host);
    const QPointF pos = At(host, pixel.x(), pixel.y());
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
  }
  // A press at the first point, moves to the others with the button held,
  // the release at the last.
  void Gesture(Host host, const std::vector<QPoint>& path, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = {}) const {
    Mouse(host, QEvent::MouseButtonPress, path.front(), button, button, modifiers);
    for (std::size_t i = 1; i < path.size(); ++i) Mouse(host, QEvent::MouseMove, path[i], Qt::NoButton, button, modifiers);
    Mouse(host, QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, modifiers);
  }
  // The host's selected cells, as its view frames them.
  MapRect Selection(Host host) const {
    if (host == Host::Map) return map->view()->selection();
    const QRect r = screenView()->selection();
    return {r.x() / 8, r.y() / 8, r.width() / 8, r.height() / 8};
  }
  // The repaint rule: each view shows what a full redraw of the document would.
  void ExpectViewsShowTheDocument() const {
    const ScreenDocument& doc = TestDocument();
    const Scene& scene = doc.scene();
    for (int s = 0; s < scene.screenCount(); ++s) {
      const SceneScreen& screen = scene.screens[static_cast<std::size_t>(s)];
      Canvas fresh(256, 240);
      RenderScreen({screen.names, screen.attributes, scene.patterns, scene.palette}, doc.look(), fresh, doc.nesView());
      if (doc.showSprites() && s == doc.currentScreen()) {
        SpriteOptions options;
        options.markCrowdedRows = true;
        ComposeSceneSprites(scene, s, doc.look(), options, fresh);
      }
      const QImage& picture = map->view()->picture();
      int differ = 0, differOnScreen = 0;
      for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 256; ++x) {
          const Colour c = fresh.GetPixel(x, y);
          if (picture.pixel(1 + s * 257 + x, 1 + y) != qRgb(RedOf(c), GreenOf(c), BlueOf(c))) ++differ;
          if (s == doc.currentScreen() && screenView()->canvas().GetPixel(x, y) != c) ++differOnScreen;
        }
      }
      EXPECT_EQ(differ, 0) << "map pixels of screen " << s << " that a full redraw draws otherwise";
      EXPECT_EQ(differOnScreen, 0) << "screen view pixels that a full redraw draws otherwise";
    }
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<frmMain> window;
  frmMap* map = nullptr;
};
