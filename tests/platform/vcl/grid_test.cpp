// The data grid's view of its dataset, without a display.
#include <gtest/gtest.h>

#include "platform/data/ClientDataSet.h"
#include "platform/vcl/DBGrids.h"

namespace {

TEST(DBGrid, ShowsConfiguredColumnsOrVisibleFieldsAndKeepsTheCursor) {
  rtl::TComponent owner;
  auto* ds = new data::TClientDataSet(&owner);
  ds->SetName("QryEmpleado");
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NOM_EMPL", data::TFieldType::ftString, 25);
  ds->FieldDefs().Add("NRO_CONT", data::TFieldType::ftString, 12);
  ds->CreateDataSet();
  for (int i = 1; i <= 3; ++i) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(i * 10);
    ds->FieldByName("NOM_EMPL").SetAsString("EMPLEADO " + std::to_string(i));
    ds->FieldByName("NRO_CONT").SetAsString("C-" + std::to_string(i));
    ds->Post();
  }
  ds->FieldByName("NRO_CONT").Visible = false;
  ds->FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  auto* src = new data::TDataSource(&owner);
  src->SetDataSet(ds);
  auto* grid = new vcl::TDBGrid(&owner);
  grid->SetDataSource(src);

  auto cols = grid->EffectiveColumns();  // no columns configured: the visible fields
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(grid->ColumnTitle(cols[1]), "Nombre");
  ds->SetRecNo(2);
  auto rows = grid->Rows(1, 5);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "EMPLEADO 2");
  EXPECT_EQ(ds->RecNo(), 2);  // the cursor is back where it was

  grid->SetColumns({{"NRO_CONT", "Contrato", 80, true}, {"COD_EMPL", "", 60, false}});
  cols = grid->EffectiveColumns();
  ASSERT_EQ(cols.size(), 1u);  // a hidden column is left out
  EXPECT_EQ(grid->Rows()[2][0], "C-3");
  EXPECT_EQ(grid->RowCount(), 3);
  ds->SetRecNo(3);
  ds->Edit();
  ds->FieldByName("NRO_CONT").SetAsString("C-9");
  EXPECT_EQ(grid->Rows()[2][0], "C-9");  // the record being edited shows its edit
  EXPECT_EQ(grid->Rows()[1][0], "C-2");
  EXPECT_EQ(ds->State(), data::TDataSetState::dsEdit);  // the edit is not posted behind its back
  ds->Cancel();
  EXPECT_EQ(grid->Rows()[2][0], "C-3");

  // Reading the rows does not move the cursor: no scroll event runs, however many rows.
  int scrolls = 0;
  ds->BeforeScroll = ds->AfterScroll = [&](data::TDataSet*) { ++scrolls; };
  EXPECT_EQ(grid->Rows(1).size(), 2u);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(ds->RecNo(), 3);

  delete src;  // the grid forgets a freed data source
  EXPECT_EQ(grid->DataSource(), nullptr);
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_TRUE(grid->Rows().empty());
}

}  // namespace
