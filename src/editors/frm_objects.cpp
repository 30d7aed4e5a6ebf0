#include "editors/frm_objects.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.trimmed().toStdString(); }

std::string JoinChoices(const std::vector<std::string>& choices) {
  std::string text;
  for (const std::string& c : choices) text += (text.empty() ? "" : ", ") + c;
  return text;
}

std::vector<std::string> SplitChoices(const QString& text) {
  std::vector<std::string> choices;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    if (!part.trimmed().isEmpty()) choices.push_back(S(part));
  }
  return choices;
}

QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(QLatin1String(name));
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  return table;
}

QTableWidgetItem* Cell(const QString& text, bool editable = true) {
  auto* item = new QTableWidgetItem(text);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

frmObjects::frmObjects(ScreenDocument& doc, QWidget* parent) : QMainWindow(parent, Qt::Window), doc_(doc) {
  setObjectName(QStringLiteral("frmObjects"));
  setWindowTitle(QStringLiteral("Objects"));
  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);

  auto* types = new QGroupBox(QStringLiteral("Types"), central);
  auto* typesLayout = new QVBoxLayout(types);
  lstTypes_ = new QListWidget(types);
  lstTypes_->setObjectName(QStringLiteral("lstObjectTypes"));
  typesLayout->addWidget(lstTypes_);
  auto* typeButtons = new QHBoxLayout;
  auto* addType = new QPushButton(QStringLiteral("Add Type"), types);
  addType->setObjectName(QStringLiteral("cmdAddObjectType"));
  auto* removeType = new QPushButton(QStringLiteral("Remove Type"), types);
  removeType->setObjectName(QStringLiteral("cmdRemoveObjectType"));
  typeButtons->addWidget(addType);
  typeButtons->addWidget(removeType);
  typesLayout->addLayout(typeButtons);
  auto* form = new QFormLayout;
  txtName_ = new QLineEdit(types);
  txtName_->setObjectName(QStringLiteral("txtObjectTypeName"));
  spnWidth_ = new QSpinBox(types);
  spnWidth_->setObjectName(QStringLiteral("spnObjectTypeWidth"));
  spnHeight_ = new QSpinBox(types);
  spnHeight_->setObjectName(QStringLiteral("spnObjectTypeHeight"));
  for (QSpinBox* spin : {spnWidth_, spnHeight_}) {
    spin->setRange(1, 256);
    spin->setKeyboardTracking(false);
  }
  cboMetasprite_ = new QComboBox(types);
  cboMetasprite_->setObjectName(QStringLiteral("cboObjectTypeMetasprite"));
  form->addRow(QStringLiteral("Name"), txtName_);
  form->addRow(QStringLiteral("Width"), spnWidth_);
  form->addRow(QStringLiteral("Height"), spnHeight_);
  form->addRow(QStringLiteral("Metasprite"), cboMetasprite_);
  typesLayout->addLayout(form);
  tblFields_ = Table(types, "tblObjectFields",
                     {QStringLiteral("Field"), QStringLiteral("Type"), QStringLiteral("Default"), QStringLiteral("Min"),
                      QStringLiteral("Max"), QStringLiteral("Choices")});
  tblFields_->setToolTip(QStringLiteral("Type: int, bool, text or list; a list's choices separated by commas"));
  typesLayout->addWidget(tblFields_);
  auto* fieldButtons = new QHBoxLayout;
  auto* addField = new QPushButton(QStringLiteral("Add Field"), types);
  addField->setObjectName(QStringLiteral("cmdAddObjectField"));
  auto* removeField = new QPushButton(QStringLiteral("Remove Field"), types);
  removeField->setObjectName(QStringLiteral("cmdRemoveObjectField"));
  fieldButtons->addWidget(addField);
  fieldButtons->addWidget(removeField);
  typesLayout->addLayout(fieldButtons);
  columns->addWidget(types, 3);

  auto* objects = new QGroupBox(QStringLiteral("Objects of this screen"), central);
  auto* objectsLayout = new QVBoxLayout(objects);
  tblObjects_ = Table(objects, "tblObjects", {QStringLiteral("Type"), QStringLiteral("X"), QStringLiteral("Y")});
  objectsLayout->addWidget(tblObjects_, 2);
  tblValues_ = Table(objects, "tblObjectValues", {QStringLiteral("Field"), QStringLiteral("Value")});
  objectsLayout->addWidget(tblValues_, 1);
  columns->addWidget(objects, 2);

  auto* outer = new QWidget(this);
  auto* rows = new QVBoxLayout(outer);
  rows->addWidget(central);
  lblProblem_ = new QLabel(outer);
  lblProblem_->setObjectName(QStringLiteral("lblObjectsProblem"));
  lblProblem_->setStyleSheet(QStringLiteral("color: #b00000"));
  rows->addWidget(lblProblem_);
  setCentralWidget(outer);
  resize(980, 500);

  connect(lstTypes_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_ && row >= 0) doc_.setSelectedObjectType(row);
  });
  connect(addType, &QPushButton::clicked, this, [this] {
    if (doc_.AddObjectType() < 0) Say("a level has at most 255 types");
  });
  connect(removeType, &QPushButton::clicked, this, [this] { doc_.RemoveObjectType(doc_.selectedObjectType()); });
  connect(txtName_, &QLineEdit::editingFinished, this, [this] {
    const std::string name = S(txtName_->text());
    ChangeType([&](ObjectType& t) { t.name = name; });
  });
  connect(spnWidth_, &QSpinBox::valueChanged, this, [this](int v) { ChangeType([v](ObjectType& t) { t.width = v; }); });
  connect(spnHeight_, &QSpinBox::valueChanged, this, [this](int v) { ChangeType([v](ObjectType& t) { t.height = v; }); });
  connect(cboMetasprite_, &QComboBox::currentIndexChanged, this, [this](int i) {
    const std::string name = i <= 0 ? std::string() : S(cboMetasprite_->itemText(i));
    ChangeType([&](ObjectType& t) { t.metasprite = name; });
  });
  connect(addField, &QPushButton::clicked, this, [this] {
    ChangeType([](ObjectType& t) {
      ObjectField f;
      for (int n = 1;; ++n) {
        f.name = "field" + std::to_string(n);
        if (std::none_of(t.fields.begin(), t.fields.end(), [&](const ObjectField& o) { return o.name == f.name; })) break;
      }
      t.fields.push_back(f);
    });
  });
  connect(removeField, &QPushButton::clicked, this, [this] {
    const int row = tblFields_->currentRow();
    ChangeType([row](ObjectType& t) {
      if (static_cast<unsigned>(row) < t.fields.size()) t.fields.erase(t.fields.begin() + row);
    });
  });
  connect(tblFields_, &QTableWidget::cellChanged, this, &frmObjects::FieldEdited);
  connect(tblObjects_, &QTableWidget::cellChanged, this, &frmObjects::ObjectEdited);
  connect(tblValues_, &QTableWidget::cellChanged, this, &frmObjects::ValueEdited);
  connect(tblObjects_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!filling_) doc_.setSelectedObject(ObjectOfRow(row));
  });
  connect(&doc_, &ScreenDocument::Changed, this, &frmObjects::OnDocumentChanged);
  Refresh();
}

QString frmObjects::problem() const { return lblProblem_->text(); }

void frmObjects::Say(const std::string& problem) { lblProblem_->setText(Q(problem)); }

int frmObjects::ObjectOfRow(int row) const {
  return static_cast<unsigned>(row) < rowObjects_.size() ? rowObjects_[static_cast<std::size_t>(row)] : -1;
}

void frmObjects::EditObject(int index) {
  const SceneObjects& objects = doc_.objects();
  if (static_cast<unsigned>(index) >= objects.objects.size()) return;
  const LevelObject& o = objects.objects[static_cast<std::size_t>(index)];
  const Scene& scene = doc_.scene();
  const int column = std::clamp(o.x / 256, 0, scene.width - 1), row = std::clamp(o.y / 240, 0, scene.height - 1);
  doc_.setCurrentScreen(row * scene.width + column);
  doc_.setSelectedObject(index);
  doc_.setSelectedObjectType(o.type);
  Refresh();
  if (tblValues_->rowCount() > 0) {
    tblValues_->setCurrentCell(0, 1);
    tblValues_->setFocus();
  }
}

void frmObjects::OnDocumentChanged(const DocumentChange& change) {
  if (change.objects || change.currentScreen || change.sprites || change.mapSize) RefreshLater();
}

// Edits come from the window's own tables, whose cells must not be replaced
// while they hand over what was typed; and a drag on the map asks for many
// refreshes that one can answer.
void frmObjects::RefreshLater() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QMetaObject::invokeMethod(this, [this] {
    refreshPending_ = false;
    Refresh();
  }, Qt::QueuedConnection);
}

void frmObjects::Refresh() {
  refreshPending_ = false;
  filling_ = true;
  FillTypes();
  FillType();
  FillObjects();
  FillValues();
  filling_ = false;
}

void frmObjects::FillTypes() {
  const std::vector<ObjectType>& types = doc_.objects().types;
  lstTypes_->clear();
  for (const ObjectType& t : types) lstTypes_->addItem(Q(t.name));
  if (!types.empty()) lstTypes_->setCurrentRow(doc_.selectedObjectType());
}

void frmObjects::FillType() {
  const std::vector<ObjectType>& types = doc_.objects().types;
  const int index = doc_.selectedObjectType();
  const bool has = static_cast<unsigned>(index) < types.size();
  for (QWidget* w : std::initializer_list<QWidget*>{txtName_, spnWidth_, spnHeight_, cboMetasprite_, tblFields_}) {
    w->setEnabled(has);
  }
  cboMetasprite_->clear();
  cboMetasprite_->addItem(QStringLiteral("(a box)"));
  for (const Metasprite& m : doc_.sprites().metasprites) cboMetasprite_->addItem(Q(m.name));
  tblFields_->setRowCount(0);
  if (!has) {
    txtName_->clear();
    return;
  }
  const ObjectType& t = types[static_cast<std::size_t>(index)];
  txtName_->setText(Q(t.name));
  spnWidth_->setValue(t.width);
  spnHeight_->setValue(t.height);
  const int at = cboMetasprite_->findText(Q(t.metasprite));
  if (t.metasprite.empty()) {
    cboMetasprite_->setCurrentIndex(0);
  } else if (at > 0) {
    cboMetasprite_->setCurrentIndex(at);
  } else {
    // A metasprite the scene lacks is kept by name, not dropped.
    cboMetasprite_->addItem(Q(t.metasprite));
    cboMetasprite_->setCurrentIndex(cboMetasprite_->count() - 1);
  }
  tblFields_->setRowCount(static_cast<int>(t.fields.size()));
  for (int r = 0; r < static_cast<int>(t.fields.size()); ++r) {
    const ObjectField& f = t.fields[static_cast<std::size_t>(r)];
    const bool isInt = f.kind == FieldKind::Int;
    tblFields_->setItem(r, kFieldName, Cell(Q(f.name)));
    tblFields_->setItem(r, kFieldKind, Cell(QLatin1String(FieldKindWord(f.kind))));
    tblFields_->setItem(r, kFieldDefault, Cell(Q(f.initial)));
    tblFields_->setItem(r, kFieldMin, Cell(isInt ? QString::number(f.min) : QString(), isInt));
    tblFields_->setItem(r, kFieldMax, Cell(isInt ? QString::number(f.max) : QString(), isInt));
    tblFields_->setItem(r, kFieldChoices, Cell(Q(JoinChoices(f.choices)), f.kind == FieldKind::List));
  }
}

void frmObjects::FillObjects() {
  const Scene& scene = doc_.scene();
  const SceneObjects& objects = doc_.objects();
  rowObjects_.clear();
  for (const LevelObject* o : ObjectsInOrder(objects, scene.width, scene.height, doc_.currentScreen())) {
    rowObjects_.push_back(static_cast<int>(o - objects.objects.data()));
  }
  // Those a smaller map left past its edge are on no screen: listed under
  // every screen's, where X or Y can bring one back onto the map.
  for (std::size_t i = 0; i < objects.objects.size(); ++i) {
    if (!ObjectOnMap(objects.objects[i], scene.width, scene.height)) rowObjects_.push_back(static_cast<int>(i));
  }
  tblObjects_->setRowCount(static_cast<int>(rowObjects_.size()));
  int current = -1;
  for (int r = 0; r < static_cast<int>(rowObjects_.size()); ++r) {
    const int index = rowObjects_[static_cast<std::size_t>(r)];
    const LevelObject& o = objects.objects[static_cast<std::size_t>(index)];
    const bool typed = static_cast<unsigned>(o.type) < objects.types.size();
    QString type = typed ? Q(objects.types[static_cast<std::size_t>(o.type)].name) : QString();
    if (!ObjectOnMap(o, scene.width, scene.height)) {
      type += (type.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(outside the map)");
    }
    tblObjects_->setItem(r, kObjectType, Cell(type, false));
    tblObjects_->setItem(r, kObjectX, Cell(QString::number(o.x)));
    tblObjects_->setItem(r, kObjectY, Cell(QString::number(o.y)));
    if (index == doc_.selectedObject()) current = r;
  }
  if (current >= 0) {
    tblObjects_->setCurrentCell(current, kObjectType);
  } else {
    tblObjects_->clearSelection();
    tblObjects_->setCurrentCell(-1, -1);
  }
}

void frmObjects::FillValues() {
  const SceneObjects& objects = doc_.objects();
  const int index = doc_.selectedObject();
  tblValues_->setRowCount(0);
  if (static_cast<unsigned>(index) >= objects.objects.size()) return;
  const LevelObject& o = objects.objects[static_cast<std::size_t>(index)];
  if (static_cast<unsigned>(o.type) >= objects.types.size()) return;
  const ObjectType& t = objects.types[static_cast<std::size_t>(o.type)];
  const LevelObject full = WithValues(t, o);
  tblValues_->setRowCount(static_cast<int>(t.fields.size()));
  for (int r = 0; r < static_cast<int>(t.fields.size()); ++r) {
    const ObjectField& f = t.fields[static_cast<std::size_t>(r)];
    QString hint = QLatin1String(FieldKindWord(f.kind));
    if (f.kind == FieldKind::Int) hint += QStringLiteral(" %1..%2").arg(f.min).arg(f.max);
    if (f.kind == FieldKind::List) hint += QStringLiteral(": ") + Q(JoinChoices(f.choices));
    auto* name = Cell(Q(f.name), false);
    name->setToolTip(hint);
    tblValues_->setItem(r, 0, name);
    tblValues_->setItem(r, 1, Cell(Q(full.values[static_cast<std::size_t>(r)])));
  }
}

void frmObjects::ChangeType(const std::function<void(ObjectType&)>& change) {
  if (filling_) return;
  const std::vector<ObjectType>& types = doc_.objects().types;
  const int index = doc_.selectedObjectType();
  if (static_cast<unsigned>(index) >= types.size()) return;
  ObjectType next = types[static_cast<std::size_t>(index)];
  change(next);
  const std::string problem = doc_.SetObjectType(index, next);
  Say(problem);
  // A refused change shows the type as it stays; a taken one as it is now.
  RefreshLater();
}

void frmObjects::FieldEdited(int row, int column) {
  if (filling_) return;
  const QString text = tblFields_->item(row, column) ? tblFields_->item(row, column)->text().trimmed() : QString();
  FieldKind kind = FieldKind::Int;
  if (column == kFieldKind && !FieldKindOfWord(S(text), &kind)) {
    Say("a field's type is int, bool, text or list, not " + S(text));
    RefreshLater();
    return;
  }
  bool number = true;
  const int value = column == kFieldMin || column == kFieldMax ? text.toInt(&number) : 0;
  if (!number) {
    Say("a range's ends are whole numbers, not " + S(text));
    RefreshLater();
    return;
  }
  ChangeType([&](ObjectType& t) {
    if (static_cast<unsigned>(row) >= t.fields.size()) return;
    ObjectField& f = t.fields[static_cast<std::size_t>(row)];
    switch (column) {
      case kFieldName:
        f.name = S(text);
        break;
      case kFieldKind:
        if (f.kind != kind) f.initial.clear();
        f.kind = kind;
        if (kind == FieldKind::List && f.choices.empty()) f.choices = {"none"};
        break;
      case kFieldDefault:
        f.initial = S(text);
        break;
      case kFieldMin:
        f.min = value;
        break;
      case kFieldMax:
        f.max = value;
        break;
      case kFieldChoices:
        f.choices = SplitChoices(text);
        break;
      default:
        break;
    }
  });
}

void frmObjects::ObjectEdited(int row, int column) {
  if (filling_ || (column != kObjectX && column != kObjectY)) return;
  const int index = ObjectOfRow(row);
  if (index < 0) return;
  const LevelObject o = doc_.objects().objects[static_cast<std::size_t>(index)];
  bool ok = false;
  const int value = tblObjects_->item(row, column)->text().trimmed().toInt(&ok);
  const Scene& scene = doc_.scene();
  const int limit = column == kObjectX ? scene.width * 256 : scene.height * 240;
  if (!ok || value < 0 || value >= limit) {
    Say("must be from 0 to " + std::to_string(limit - 1));
    RefreshLater();
    return;
  }
  Say({});
  doc_.MoveObject(index, column == kObjectX ? value : o.x, column == kObjectY ? value : o.y);
}

void frmObjects::ValueEdited(int row, int column) {
  if (filling_ || column != 1) return;
  const int index = doc_.selectedObject();
  const std::string problem = doc_.SetObjectField(index, row, S(tblValues_->item(row, column)->text()));
  Say(problem);
  RefreshLater();
}
