#pragma once
// The Metatiles window over a fresh document, its controls found by name,
// with scripted dialogs for its questions and messages.

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "editor_test_support.h"
#include "editors/frm_metatiles.h"
#include "support/scripted_dialogs.h"

class MetatilesWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedTables();
    window = std::make_unique<frmMetatiles>(TestDocument(), nullptr);
    ShowAndSettle(window.get());
  }
  void TearDown() override { window.reset(); }
  template <typename T>
  T* find(const QString& name) const {
    T* child = window->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
  }
  void click(const char* button) const { QTest::mouseClick(find<QPushButton>(QLatin1String(button)), Qt::LeftButton); }
  const MetatileSet& set() const { return TestDocument().metatiles(); }

  ScriptedDialogs dialogs;
  std::unique_ptr<frmMetatiles> window;
};
