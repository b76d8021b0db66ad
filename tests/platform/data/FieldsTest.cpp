// Calculated, lookup and display-text behaviour of fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/data/DataTestUtil.h"

using data::TClientDataSet;
using data::TFieldKind;
using data::TFieldType;

namespace {

// Builds a field in code the way a stream would declare it. The owner keeps the object, and the
// returned pointer is only for further setup. The field joins the dataset last, when its name,
// size and kind are already set. A size of 0 leaves the size the field type starts with.
template <class T>
T* AddField(rtl::TComponent* owner, data::TDataSet* ds, const char* name, int size = 0,
            TFieldKind kind = TFieldKind::fkData) {
  auto* f = new T(owner);
  f->FieldName = name;
  if (size) f->Size = size;
  f->FieldKind = kind;
  f->SetDataSet(ds);
  return f;
}

// An employee list with a lookup of the leaving reason and a calculated full name, as the
// settlement module's employee list has them.
class CalcLookupTest : public ::testing::Test {
 protected:
  // The order counts: the lookup dataset exists before the field that refers to it, and the fields
  // and the OnCalcFields handler are in place before the employee dataset is created and filled.
  void SetUp() override {
    rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
    owner_ = std::make_unique<rtl::TComponent>();
    reasons_ = new TClientDataSet(owner_.get());
    reasons_->FieldDefs().Add("COD_MDEJ", TFieldType::ftString, 5);
    reasons_->FieldDefs().Add("NOM_MDEJ", TFieldType::ftString, 40);
    reasons_->CreateDataSet();
    // After the second Post the cursor rests on D2, record 2. A later test relies on that position
    // to show that lookups do not move it.
    for (auto [code, name] : {std::pair{"R1", "Renuncia"}, std::pair{"D2", "Despido"}}) {
      reasons_->Append();
      reasons_->FieldByName("COD_MDEJ").SetAsString(code);
      reasons_->FieldByName("NOM_MDEJ").SetAsString(name);
      reasons_->Post();
    }

    emp_ = new TClientDataSet(owner_.get());
    emp_->SetName("QryEmpleado");
    AddField<data::TFloatField>(owner_.get(), emp_, "COD_EMPL");
    AddField<data::TStringField>(owner_.get(), emp_, "NOM_EMPL", 40);
    AddField<data::TStringField>(owner_.get(), emp_, "COD_MDEJ", 5);
    auto* lookup =
        AddField<data::TStringField>(owner_.get(), emp_, "DtfNombMdeja", 40, TFieldKind::fkLookup);
    lookup->SetLookupDataSet(reasons_);
    // KeyFields names a field of the employee dataset, while the next two name fields of the
    // reasons dataset. Their lower case also checks that field names match regardless of case.
    lookup->KeyFields = "COD_MDEJ";
    lookup->LookupKeyFields = "cod_mdej";
    lookup->LookupResultField = "nom_mdej";
    // Eight characters are just enough for the longest result here, "Sr. Luis".
    AddField<data::TStringField>(owner_.get(), emp_, "DtfNombre", 8, TFieldKind::fkCalculated);
    emp_->OnCalcFields = [this](data::TDataSet* d) {
      ++calcs_;
      d->FieldByName("DtfNombre").SetAsString("Sr. " + d->FieldByName("NOM_EMPL").AsString());
    };
    emp_->CreateDataSet();
    // The reasons cover a code that exists, one that no reason record has, and an empty one.
    for (auto [code, name, reason] : {std::tuple{1.0, "Ana", "R1"}, std::tuple{2.0, "Luis", "X9"},
                                      std::tuple{3.0, "Eva", ""}}) {
      emp_->Append();
      emp_->FieldByName("COD_EMPL").SetAsFloat(code);
      emp_->FieldByName("NOM_EMPL").SetAsString(name);
      emp_->FieldByName("COD_MDEJ").SetAsString(reason);
      emp_->Post();
    }
  }
  // Owns both datasets and their fields; the raw pointers below only refer to them.
  std::unique_ptr<rtl::TComponent> owner_;
  TClientDataSet* reasons_ = nullptr;
  TClientDataSet* emp_ = nullptr;
  int calcs_ = 0;
};

TEST_F(CalcLookupTest, EachRecordGetsItsCalculatedAndLookedUpValues) {
  struct Row {
    const char* lookup;
    const char* calc;
  };
  // An unknown code and an empty code both give an empty lookup text, not an error.
  const std::vector<Row> expected = {{"Renuncia", "Sr. Ana"}, {"", "Sr. Luis"}, {"", "Sr. Eva"}};
  size_t i = 0;
  for (emp_->First(); !emp_->Eof(); emp_->Next(), ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(emp_->FieldByName("DtfNombMdeja").AsString(), expected[i].lookup);
    EXPECT_EQ(emp_->FieldByName("DtfNombre").AsString(), expected[i].calc);  // cut to 8
  }
  // Lookup fields have no place in the record, so their number is 0. Data fields count from 1,
  // which makes COD_MDEJ the third.
  EXPECT_EQ(emp_->FieldByName("DtfNombMdeja").FieldNo(), 0);
  EXPECT_EQ(emp_->FieldByName("COD_MDEJ").FieldNo(), 3);
  EXPECT_EQ(reasons_->RecNo(), 2);  // the lookups did not move the lookup dataset
}

// The lookup follows its key field while the record is still being edited, before Post. The second
// half swaps in a handler that writes a data field, which is refused during calculation.
TEST_F(CalcLookupTest, EditingRecalculatesAndCalculatedFieldsAreNotForWriting) {
  emp_->First();
  emp_->Edit();
  emp_->FieldByName("COD_MDEJ").SetAsString("D2");
  EXPECT_EQ(emp_->FieldByName("DtfNombMdeja").AsString(), "Despido");
  emp_->Post();
  EXPECT_EQ(emp_->FieldByName("DtfNombMdeja").AsString(), "Despido");
  // The error surfaces from Next, because moving to the second record is what runs the handler.
  emp_->OnCalcFields = [](data::TDataSet* d) { d->FieldByName("NOM_EMPL").SetAsString("x"); };
  EXPECT_THROW(emp_->Next(), rtl::EDatabaseError);
}

// ReadRecord counts from 0 while RecNo counts from 1: index 2 is Eva, and the cursor on Ana reads
// as RecNo 1. Inside the callback the fields, calculated and looked-up ones included, belong to
// the record asked for.
TEST_F(CalcLookupTest, ReadingAnotherRecordWorksOutItsFieldsAndLeavesTheCursor) {
  emp_->First();
  int scrolls = 0;
  // Attached after First, so a count above 0 could only come from ReadRecord.
  emp_->AfterScroll = [&](data::TDataSet*) { ++scrolls; };
  std::string name, reason;
  emp_->ReadRecord(2, [&] {
    name = emp_->FieldByName("DtfNombre").AsString();
    reason = emp_->FieldByName("NOM_EMPL").AsString();
  });
  EXPECT_EQ(name, "Sr. Eva");
  EXPECT_EQ(reason, "Eva");
  emp_->ReadRecord(0, [&] { reason = emp_->FieldByName("DtfNombMdeja").AsString(); });
  EXPECT_EQ(reason, "Renuncia");
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(emp_->RecNo(), 1);
  // A failing reader leaves the fields reading the current record again.
  EXPECT_THROW(emp_->ReadRecord(1, [] { throw rtl::EDatabaseError("x"); }), rtl::EDatabaseError);
  EXPECT_EQ(emp_->FieldByName("NOM_EMPL").AsString(), "Ana");
  // Three records give the indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(emp_->ReadRecord(3, [] {}), rtl::EDatabaseError);
}

// A closed lookup dataset gives null and does not raise, so the employee list stays usable.
TEST_F(CalcLookupTest, LookupOverAClosedDatasetIsEmpty) {
  reasons_->Close();
  emp_->First();
  EXPECT_TRUE(emp_->FieldByName("DtfNombMdeja").IsNull());
}

TEST_F(CalcLookupTest, PacketsCarryOnlyTheDataFields) {
  // COD_MDEJ is looked for as well, since an empty packet would also lack the calculated field.
  const std::string xml = emp_->XMLData();
  EXPECT_EQ(xml.find("DtfNombre"), std::string::npos);
  EXPECT_NE(xml.find("COD_MDEJ"), std::string::npos);
}

// Display texts.

TEST(DisplayTextTest, HandlersFormatsAndDefaults) {
  // The separators, the date order and the currency format expected below come from these
  // settings, so a change left by another test would break them.
  rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
  rtl::TComponent owner;
  auto* ds = new TClientDataSet(&owner);
  auto* tip = AddField<data::TStringField>(&owner, ds, "TIP_CONT", 1);
  auto* val = AddField<data::TFloatField>(&owner, ds, "VAL_PREN");
  auto* money = AddField<data::TCurrencyField>(&owner, ds, "SUE_BASI");
  auto* fec = AddField<data::TDateTimeField>(&owner, ds, "FEC_INGR");
  auto* flag = AddField<data::TBooleanField>(&owner, ds, "ACTIVO");
  auto* cnt = AddField<data::TIntegerField>(&owner, ds, "CANT");
  // A null field reads as empty text, falls through the three codes and shows as empty too.
  tip->OnGetText = [](data::TField* sender, std::string& text, bool) {
    const std::string v = sender->AsString();
    text = v == "F" ? "Fijo" : v == "I" ? "Indefinido" : v == "S" ? "SENA" : "";
  };
  val->DisplayFormat = "$ #,##0.00";
  fec->DisplayFormat = "dd/mm/yyyy";
  // The text for true comes first and the one for false second, so false shows as "No".
  flag->DisplayValues = "Sí;No";
  cnt->DisplayFormat = "000";
  // The dataset takes its structure from the fields added above, so they have to be attached by
  // now.
  ds->CreateDataSet();
  ds->Append();
  EXPECT_EQ(tip->DisplayText(), "");
  EXPECT_EQ(val->DisplayText(), "");  // null
  tip->SetAsString("I");
  val->SetAsFloat(1234567.5);
  money->SetAsFloat(-2.5);
  // The 250 milliseconds appear in neither expected text: the plain one stops at the seconds and
  // the display format keeps only the date.
  fec->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 7, 9, 5, 0, 250));
  flag->SetAsBoolean(false);
  cnt->SetAsInteger(7);
  ds->Post();

  struct Case {
    data::TField* field;
    std::string display;
    std::string plain;
  };
  // Each field is read both ways. DisplayText goes through the handler or format, AsString does
  // not: 7 shows as "007" but reads "7". The currency field has no format of its own, so "$ -2.50"
  // comes from the defaults.
  const std::vector<Case> cases = {
      {tip, "Indefinido", "I"},   {val, "$ 1,234,567.50", "1234567.5"},
      {money, "$ -2.50", "-2.5"}, {fec, "07/03/2024", "07/03/2024 09:05:00"},
      {flag, "No", "False"},      {cnt, "007", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->FieldName);
    EXPECT_EQ(c.field->DisplayText(), c.display);
    EXPECT_EQ(c.field->AsString(), c.plain);
  }
  // Until a label is set, the field name serves as one.
  EXPECT_EQ(tip->DisplayLabel(), "TIP_CONT");
  tip->SetDisplayLabel("Tipo de contrato");
  EXPECT_EQ(tip->DisplayLabel(), "Tipo de contrato");
}

}  // namespace
