// The Objects window: types, fields and values edited through the document,
// each an undo step; what the document refuses stays, with its reason shown.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

#include "editor_test_support.h"
#include "editors/frm_objects.h"

namespace {

class ObjectsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedTables();
    window = std::make_unique<frmObjects>(TestDocument(), nullptr);
    ShowAndSettle(window.get());
    Click("cmdAddObjectType");
    Click("cmdAddObjectField");
  }
  void TearDown() override { window.reset(); }
  template <typename T>
  T* Find(const char* name) const {
    T* w = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* name) const {
    Find<QPushButton>(name)->click();
    QApplication::processEvents();
  }
  void Edit(const char* table, int row, int column, const QString& text) const {
    QTableWidget* t = Find<QTableWidget>(table);
    ASSERT_NE(t->item(row, column), nullptr);
    t->item(row, column)->setText(text);
    QApplication::processEvents();
  }
  const ObjectType& Type() const { return TestDocument().objects().types.at(0); }
  std::unique_ptr<frmObjects> window;
};

TEST_F(ObjectsWindowTest, AddsATypeWithAField) {
  ASSERT_EQ(TestDocument().objects().types.size(), 1u);
  EXPECT_EQ(Type().name, "Type 1");
  ASSERT_EQ(Type().fields.size(), 1u);
  EXPECT_EQ(Find<QListWidget>("lstObjectTypes")->count(), 1);
  EXPECT_EQ(TestDocument().history().undoText(), "Edit Object Types");
}

TEST_F(ObjectsWindowTest, TypeEditsAreTakenOrRefused) {
  struct Case {
    const char* what;
    int column;
    const char* text;
    bool taken;
  } cases[] = {
      {"a name", frmObjects::kFieldName, "hp", true},
      {"a range", frmObjects::kFieldMax, "300", true},
      {"a default inside it", frmObjects::kFieldDefault, "299", true},
      {"a default outside it", frmObjects::kFieldDefault, "999", false},
      {"a range that isn't a number", frmObjects::kFieldMin, "low", false},
      {"a kind that isn't one", frmObjects::kFieldKind, "float", false},
      {"the list kind", frmObjects::kFieldKind, "list", true},
      {"choices", frmObjects::kFieldChoices, "left, right", true},
      {"no choices", frmObjects::kFieldChoices, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ObjectType before = Type();
    const int steps = TestDocument().history().count();
    Edit("tblObjectFields", 0, c.column, QLatin1String(c.text));
    EXPECT_EQ(Type() != before, c.taken);
    EXPECT_EQ(TestDocument().history().count(), steps + (c.taken ? 1 : 0));
    EXPECT_EQ(window->problem().isEmpty(), c.taken) << window->problem().toStdString();
    // A refused edit shows the type as it stays.
    QTableWidget* fields = Find<QTableWidget>("tblObjectFields");
    if (!c.taken) {
      EXPECT_NE(fields->item(0, c.column)->text(), QLatin1String(c.text));
    }
  }
  EXPECT_EQ(Type().fields[0].kind, FieldKind::List);
  EXPECT_EQ(Type().fields[0].choices, (std::vector<std::string>{"left", "right"}));
}

TEST_F(ObjectsWindowTest, NamesAndSizes) {
  QLineEdit* name = Find<QLineEdit>("txtObjectTypeName");
  name->setText(QStringLiteral("Bat"));
  emit name->editingFinished();
  QApplication::processEvents();
  EXPECT_EQ(Type().name, "Bat");
  Find<QSpinBox>("spnObjectTypeWidth")->setValue(24);
  QApplication::processEvents();
  EXPECT_EQ(Type().width, 24);
  Click("cmdAddObjectType");
  TestDocument().setSelectedObjectType(1);
  QApplication::processEvents();
  name->setText(QStringLiteral("Bat"));
  emit name->editingFinished();
  QApplication::processEvents();
  EXPECT_EQ(window->problem(), "another type is named Bat");
  EXPECT_EQ(TestDocument().objects().types[1].name, "Type 1");  // the first free name
}

TEST_F(ObjectsWindowTest, ObjectsOfTheScreenAndTheirValues) {
  Edit("tblObjectFields", 0, frmObjects::kFieldMax, "15");
  ScreenDocument& doc = TestDocument();
  doc.ResizeMap(2, 1);
  doc.PlaceObject(0, 300, 40);  // screen 1
  doc.PlaceObject(0, 24, 8);
  QApplication::processEvents();
  QTableWidget* objects = Find<QTableWidget>("tblObjects");
  ASSERT_EQ(objects->rowCount(), 1);
  EXPECT_EQ(objects->item(0, frmObjects::kObjectX)->text(), "24");
  window->EditObject(0);
  EXPECT_EQ(doc.currentScreen(), 1);
  ASSERT_EQ(objects->rowCount(), 1);
  EXPECT_EQ(objects->item(0, frmObjects::kObjectX)->text(), "300");

  const int steps = doc.history().count();
  Edit("tblObjectValues", 0, 1, "20");
  EXPECT_EQ(window->problem().toStdString(), FieldValueProblem(doc.objects().types[0].fields[0], "20"));
  EXPECT_EQ(doc.history().count(), steps);
  EXPECT_EQ(Find<QTableWidget>("tblObjectValues")->item(0, 1)->text(), "0");
  Edit("tblObjectValues", 0, 1, "12");
  EXPECT_EQ(window->problem(), "");
  EXPECT_EQ(doc.objects().objects[0].values[0], "12");
  EXPECT_EQ(doc.history().undoText(), "Edit Object");

  Edit("tblObjects", 0, frmObjects::kObjectY, "100");
  EXPECT_EQ(doc.objects().objects[0].y, 100);
  EXPECT_EQ(doc.history().undoText(), "Move Object");
  Edit("tblObjects", 0, frmObjects::kObjectY, "240");
  EXPECT_EQ(window->problem(), "must be from 0 to 239");
  EXPECT_EQ(doc.objects().objects[0].y, 100);
}

TEST_F(ObjectsWindowTest, RemovingAUsedTypeRemovesItsObjectsInOneStep) {
  TestDocument().PlaceObject(0, 8, 8);
  const int steps = TestDocument().history().count();
  Click("cmdRemoveObjectType");
  EXPECT_TRUE(TestDocument().objects().empty());
  EXPECT_EQ(TestDocument().history().count(), steps + 1);
  TestDocument().Undo();
  EXPECT_EQ(TestDocument().objects().objects.size(), 1u);
}

TEST_F(ObjectsWindowTest, ObjectsPastAShrunkMapAreListedOnEveryScreenAndCanComeBack) {
  ScreenDocument& doc = TestDocument();
  doc.ResizeMap(2, 2);
  doc.PlaceObject(0, 300, 40);   // screen 1, past the column to go
  doc.PlaceObject(0, 24, 260);   // screen 2, past the row to go
  doc.PlaceObject(0, 16, 8);
  doc.ResizeMap(1, 1);
  QApplication::processEvents();
  QTableWidget* objects = Find<QTableWidget>("tblObjects");
  ASSERT_EQ(objects->rowCount(), 3);
  const struct {
    const char* type;
    const char* x;
  } rows[] = {{"Type 1", "16"}, {"Type 1 (outside the map)", "300"}, {"Type 1 (outside the map)", "24"}};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(objects->item(r, frmObjects::kObjectType)->text(), rows[r].type) << r;
    EXPECT_EQ(objects->item(r, frmObjects::kObjectX)->text(), rows[r].x) << r;
  }
  // Its X put on the map brings one back, one step.
  Edit("tblObjects", 1, frmObjects::kObjectX, "200");
  EXPECT_EQ(doc.objects().objects[0].x, 200);
  EXPECT_EQ(doc.history().undoText(), "Move Object");
  ASSERT_EQ(objects->rowCount(), 3);
  EXPECT_EQ(objects->item(2, frmObjects::kObjectType)->text(), "Type 1 (outside the map)");
  EXPECT_EQ(objects->item(0, frmObjects::kObjectType)->text(), "Type 1");
  doc.Undo();
  doc.Undo();  // the map as it was
  QApplication::processEvents();
  EXPECT_EQ(doc.scene().screenCount(), 4);
  ASSERT_EQ(objects->rowCount(), 1) << "screen 0 has one object, and none is outside";
  EXPECT_EQ(objects->item(0, frmObjects::kObjectType)->text(), "Type 1");
}

}  // namespace
