// View > Sizes: the rows and columns of `tilequill sizes`, and a placed tile
// counted again once the edits pause, without a refresh asked for.
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "editors/frm_sizes.h"
#include "formats/table_sizes.h"
#include "support/document_tables.h"

namespace {

class SizesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedTables(); }
  QTableWidget* table() const { return window.findChild<QTableWidget*>(QStringLiteral("tblSizes")); }
  // The window's rows as `tilequill sizes --format csv` has them.
  std::string Csv() const {
    std::string text = "table";
    for (const std::string& c : SizeColumns()) text += "," + c;
    text += "\n";
    for (int r = 0; r < table()->rowCount(); ++r) {
      for (int c = 0; c < table()->columnCount(); ++c) {
        const QString cell = table()->item(r, c)->text();
        text += (c ? "," : "") + (cell == QStringLiteral("-") ? std::string() : cell.toStdString());
      }
      text += "\n";
    }
    return text;
  }
  frmSizes window{TestDocument()};
};

TEST_F(SizesWindowTest, ShowsWhatTheCommandLinePrintsAndFollowsEdits) {
  window.show();
  ASSERT_NE(table(), nullptr);
  EXPECT_EQ(Csv(), SizesCsv(SceneTableSizes(TestDocument().scene())));
  const std::string before = Csv();
  for (int x = 0; x < 32; x += 3) TestDocument().PlaceTile(x, 7, static_cast<std::uint8_t>(x * 5 + 1));
  QTRY_VERIFY_WITH_TIMEOUT(Csv() != before, 3000);
  EXPECT_EQ(Csv(), SizesCsv(SceneTableSizes(TestDocument().scene())));
  window.hide();
}

}  // namespace
