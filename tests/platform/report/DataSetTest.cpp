// The datasets layer's client datasets as report datasets: aliases, display texts, blobs and the
// dataset's own scroll events while the engine moves it.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/data/ClientDataSet.h"

namespace report::testing {
namespace {

TEST_F(ReportTest, ClientDataSetFeedsTemplateUnderAliases) {
  auto* ds = new data::TClientDataSet(&module);
  ds->SetName("QryEmpleado");
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NOM_EMPL", data::TFieldType::ftString, 40);
  ds->FieldDefs().Add("BMP_REPO", data::TFieldType::ftBlob);
  ds->CreateDataSet();
  for (double code : {7.0, 8.0}) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(code);
    ds->FieldByName("NOM_EMPL").SetAsString(code == 7 ? "Peña" : "Núñez");
    ds->Post();
  }
  ds->FieldByName("NOM_EMPL").OnGetText = [](data::TField* f, std::string& text, bool) {
    text = "Sr. " + f->AsString();
  };
  int scrolls = 0;
  ds->AfterScroll = [&](data::TDataSet*) { ++scrolls; };
  Load(R"(
components:
  - class: TReportDataSet
    name: fDtsEmpleado
    UserName: EMPLE
    DataSet: QryEmpleado
    OpenDataSource: false
    FieldAliases: ["cod_empl=COD_EMPL", "nmb_empl=NOM_EMPL", "bmp=BMP_REPO"]
  - class: TfrxReport
    name: Rep
    DataSets: [fDtsEmpleado]
    pages:
      - class: TReportPage
        name: Page1
        components:
          - class: TReportBand
            name: MD
            Kind: MasterData
            DataSet: EMPLE
            Height: 20
            components:
              - {class: TReportMemo, name: M1, Width: 300, Height: 20, Text: '[EMPLE."cod_empl"] [EMPLE."nmb_empl"]'}
              - {class: TReportDataText, name: T1, Left: 300, Width: 200, Height: 20, DataSet: EMPLE, DataField: nmb_empl}
              - {class: TReportPicture, name: P1, Left: 500, Width: 20, Height: 20, DataSet: EMPLE, DataField: bmp}
)");
  auto* rep = Get<TfrxReport>("Rep");
  scrolls = 0;
  ASSERT_TRUE(rep->PrepareReport());
  std::vector<std::string> got;
  for (auto& f : Texts(rep->Prepared())) got.push_back(f.text);
  // Memos print the value, data texts the field's display text.
  EXPECT_EQ(got, (std::vector<std::string>{"7 Peña", "Sr. Peña", "8 Núñez", "Sr. Núñez"}));
  EXPECT_EQ(scrolls, 2);  // First and one Next, each a scroll of the dataset itself
  rep->Find<TReportMemo>("M1")->Text = "[EMPLE.\"NOM_EMPL\"]";  // not an alias
  EXPECT_THROW(rep->PrepareReport(), EReportError);
}

}  // namespace
}  // namespace report::testing
