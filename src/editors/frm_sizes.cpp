#include "editors/frm_sizes.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "document/screen_document.h"
#include "formats/table_sizes.h"

frmSizes::frmSizes(const ScreenDocument& document, QWidget* owner) : QWidget(owner, Qt::Tool), doc(document) {
  setObjectName(QStringLiteral("frmSizes"));
  setWindowTitle(QStringLiteral("Sizes"));
  auto* layout = new QVBoxLayout(this);
  table = new QTableWidget(this);
  table->setObjectName(QStringLiteral("tblSizes"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->setVisible(false);
  QStringList columns = {QStringLiteral("Table")};
  for (const std::string& word : SizeColumns()) columns << QString::fromStdString(word);
  table->setColumnCount(static_cast<int>(columns.size()));
  table->setHorizontalHeaderLabels(columns);
  layout->addWidget(table);
  resize(560, 360);
  pending = new QTimer(this);
  pending->setSingleShot(true);
  pending->setInterval(150);
  connect(pending, &QTimer::timeout, this, &frmSizes::Refresh);
  connect(&document, &ScreenDocument::Changed, this, &frmSizes::Changed);
}

void frmSizes::Changed() {
  stale = true;
  if (isVisible()) pending->start();
}

void frmSizes::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale) Refresh();
}

void frmSizes::Refresh() {
  stale = false;
  pending->stop();
  const std::vector<TableSizes> rows = SceneTableSizes(doc.scene());
  table->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto row = static_cast<int>(r);
    table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows[r].table)));
    for (std::size_t c = 0; c < rows[r].bytes.size(); ++c) {
      const auto& bytes = rows[r].bytes[c];
      QString text = bytes ? QString::number(*bytes) : QStringLiteral("-");
      if (bytes && c == rows[r].smallest) text += QLatin1Char('*');
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(row, static_cast<int>(c) + 1, item);
    }
  }
  table->resizeColumnsToContents();
}
