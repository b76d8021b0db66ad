// Parameters and the host's client dataset against a small in-test application server.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Param.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/FormatSettings.h"

using data::ColumnDef;
using data::ParamValue;
using data::RowSet;
using data::TFieldType;
using data::TParamType;
using hostpkg::SClientDataSet;
using rtl::Variant;

namespace {

// Runs f and returns the message of the rtl::Exception it raises, or "<no error>" when it ends
// normally, so a single EXPECT_EQ checks both that an error came and its exact wording. Exceptions
// of other families are not caught here and fail the test through gtest.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const rtl::Exception& e) {
    return e.what();
  }
  return "<no error>";
}

// One SQL text with the names expected from it, in order and in the spelling expected back.
struct NamesCase {
  const char* text;
  std::vector<std::string> names;
};

// Repeats are found without regard to case and the first spelling is kept: :COD_EMPR followed by
// :cod_empr gives one entry, "COD_EMPR". A quote left open runs to the end of the text, so the :X
// behind it is not a parameter.
TEST(ParamNamesTest, DistinctNamesInOrderOfFirstAppearance) {
  const std::vector<NamesCase> cases = {
      {"SELECT * FROM T", {}},
      {"WHERE A = :P_COD_EMPR AND B = :P_COD_EMPL", {"P_COD_EMPR", "P_COD_EMPL"}},
      {"WHERE A = :COD_EMPR OR C = :cod_empr AND D = :NRO_CONT", {"COD_EMPR", "NRO_CONT"}},
      {"WHERE X = 'a:b' AND Y = :P1", {"P1"}},            // inside a literal
      {"WHERE X = 'it''s :NOT' AND Y = :P2", {"P2"}},     // doubled quote stays inside
      {"SELECT \"col:x\" FROM T WHERE Y = :P3", {"P3"}},  // quoted identifier
      {"SELECT a::int, :P4 FROM T", {"P4"}},              // doubled colon
      {"WHERE A=:A,:B)", {"A", "B"}},                     // delimited by punctuation
      {"WHERE A = : B", {}},                              // a colon alone
      {"WHERE F = :FECFINA AND G = :FECFINA AND H = :FECINIC", {"FECFINA", "FECINIC"}},
      {"WHERE A = :AÑO", {"AÑO"}},
      {"WHERE A = 'sin cerrar :X", {}},
      {":", {}},
      {"", {}},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(data::ParamNamesOf(c.text), c.names);
  }
}

TEST(ParamsTest, TypesDirectionsValuesAndLookups) {
  data::TParams params;
  params.CreateParam(TFieldType::ftSmallint, "P_COD_EMPR", TParamType::ptInput);
  // No parameter is created after this one, so the reference p still points at the stored object
  // when its address is compared below.
  data::TParam& p = params.CreateParam(TFieldType::ftUnknown, "P_X", TParamType::ptUnknown);
  EXPECT_TRUE(p.IsNull());
  p.SetValue(Variant(int64_t{5}));
  EXPECT_EQ(p.DataType, TFieldType::ftLargeint);  // an unknown type takes the value's
  // A typed setter changes the type even when one is already there: ftLargeint becomes ftFloat.
  // SetValue, a few lines down, fills in an unknown type but leaves ftSmallint alone, though it is
  // given a double.
  p.SetAsFloat(2.5);
  EXPECT_EQ(p.DataType, TFieldType::ftFloat);
  params[0].SetValue(Variant(3.0));
  EXPECT_EQ(params[0].DataType, TFieldType::ftSmallint);  // a declared type stays
  // Compared by address: the lookup ignores case and hands back the stored parameter, not a copy
  // of it.
  EXPECT_EQ(&params.ParamByName("p_x"), &p);
  EXPECT_EQ(ErrorOf([&] { params.ParamByName("NOPE"); }), "Parámetro 'NOPE' no encontrado");
  // With two parameters the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_EQ(ErrorOf([&] { params.Items(2); }), "Índice de lista fuera de límites (2)");
  params[1].SetValue(Variant());
  EXPECT_TRUE(params[1].IsNull());
  data::TParams copy = params;
  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(copy[0].Value().AsDouble(), 3.0);
}

// ---------------------------------------------------------------- in-test application server

class FakeServer : public data::IAppServer {
 public:
  // Notes the call and its arguments before either error can be raised, so a failed request counts
  // too. The fail switch is looked at before the provider name. The row set is returned by value,
  // which leaves the map entry whole for the next opening.
  RowSet GetRecords(const std::string& provider, const std::string& text,
                    const std::vector<ParamValue>& params) override {
    ++calls;
    last_provider = provider;
    last_text = text;
    last_params = params;
    if (fail) throw rtl::EDatabaseError("ORA-00942: la tabla o vista no existe");
    auto it = providers.find(provider);
    if (it == providers.end()) throw rtl::EDatabaseError("Proveedor desconocido: " + provider);
    return it->second;
  }
  // Reports 0 and leaves both output arguments as they came.
  int Call(const std::string&, const Variant&, Variant&, std::string&) override { return 0; }
  std::string DriverName() const override { return "ORACLE"; }

  // Answers by provider name; the map compares names exactly, case included.
  std::map<std::string, RowSet> providers;
  int calls = 0;
  bool fail = false;
  std::string last_provider, last_text;
  std::vector<ParamValue> last_params;
};

// A component, so it can have an owner and be freed before the dataset that refers to it. The
// server is a member and dies with the connection: what it recorded has to be read before that.
class FakeConnection : public rtl::TComponent, public data::IRemoteConnection {
 public:
  using rtl::TComponent::TComponent;
  std::string ClassName() const override { return "TFakeConnection"; }
  data::IAppServer& AppServer() override { return server; }
  bool Connected() const override { return true; }
  FakeServer server;
};

class SClientDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
    // conn_ and ds_ are plain pointers to components given to owner_, which frees those a test has
    // not deleted itself.
    owner_ = std::make_unique<rtl::TComponent>();
    conn_ = new FakeConnection(owner_.get());
    // Two months as day numbers: 45292 to 45322 is January 2024 and 45323 to 45351 is February, 29
    // days in a leap year. Values stand in the order of Columns, and the second COD_PARE is null
    // so that a test can see a null arrive.
    RowSet periods;
    periods.Columns = {ColumnDef{"FEC_DESD", TFieldType::ftDateTime, 0, true},
                       ColumnDef{"FEC_HAST", TFieldType::ftDateTime, 0, true},
                       ColumnDef{"COD_PARE", TFieldType::ftInteger, 0, false},
                       ColumnDef{"NOM_PERI", TFieldType::ftString, 20, false}};
    periods.Rows = {{Variant(rtl::TDateTime(45292.0)), Variant(rtl::TDateTime(45322.0)),
                     Variant(int32_t{3}), Variant("Enero")},
                    {Variant(rtl::TDateTime(45323.0)), Variant(rtl::TDateTime(45351.0)),
                     Variant::Null(), Variant("Febrero")}};
    conn_->server.providers["DtsPNmPerio"] = periods;
    ds_ = new SClientDataSet(owner_.get());
    ds_->SetName("QryNmPerio");
    ds_->ProviderName = "DtsPNmPerio";
    ds_->SetRemoteServer(conn_);
  }
  std::unique_ptr<rtl::TComponent> owner_;
  FakeConnection* conn_ = nullptr;
  SClientDataSet* ds_ = nullptr;
};

// The text and the SQL list are two views of one command. A change made through either shows in
// the other, and the parameters are worked out again from the new text.
TEST_F(SClientDataSetTest, CommandTextAndSqlStayInStepAndRebuildTheParameters) {
  ds_->SetCommandText("SELECT * FROM NM_PERIO\nWHERE COD_EMPR = :P_COD_EMPR AND X = :P_X");
  ASSERT_EQ(ds_->SQL().Count(), 2u);
  EXPECT_EQ(ds_->SQL()[1], "WHERE COD_EMPR = :P_COD_EMPR AND X = :P_X");
  ASSERT_EQ(ds_->Params().Count(), 2u);
  EXPECT_EQ(ds_->Params()[0].Name, "P_COD_EMPR");
  EXPECT_EQ(ds_->Params()[0].ParamType, TParamType::ptInput);
  EXPECT_EQ(ds_->Params()[0].DataType, TFieldType::ftUnknown);
  ds_->Params()[0].SetAsSmallInt(1);

  // No further call is needed: clearing the list removes the parameters at once.
  ds_->SQL().Clear();
  EXPECT_EQ(ds_->Params().Count(), 0u);
  // Each Add rebuilds the parameters from the whole text. The names met are B, A and b; the last
  // repeats the first, so two are left. CommandText ends every line with a newline, the last one
  // included.
  ds_->SQL().Add("SELECT * FROM NM_PERIO WHERE A = :B");
  ds_->SQL().Add("AND C = :A AND D = :b");
  EXPECT_EQ(ds_->CommandText(), "SELECT * FROM NM_PERIO WHERE A = :B\nAND C = :A AND D = :b\n");
  ASSERT_EQ(ds_->Params().Count(), 2u);
  EXPECT_EQ(ds_->Params()[0].Name, "B");
  EXPECT_EQ(ds_->Params()[1].Name, "A");
  EXPECT_TRUE(ds_->Params()[0].IsNull());  // a new text starts without values

  // Between BeginUpdate and EndUpdate the list changes but the parameters wait. B and A are still
  // there after the new line is added, and EndUpdate replaces them with Z alone.
  ds_->SQL().BeginUpdate();
  ds_->SQL().Clear();
  ds_->SQL().Add("SELECT :Z FROM DUAL");
  EXPECT_EQ(ds_->Params().Count(), 2u);  // not yet
  ds_->SQL().EndUpdate();
  EXPECT_EQ(ds_->Params().Count(), 1u);
}

TEST_F(SClientDataSetTest, OpeningSendsTextAndEveryParameterAndTypesTheFields) {
  ds_->SetCommandText(
      "SELECT FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = :P_COD_EMPR"
      " AND COD_PARE = :P_COD_PARE");
  ds_->Params()[0].SetAsSmallInt(1);
  ds_->Params()[1].SetAsInteger(3);
  ds_->Open();
  EXPECT_EQ(conn_->server.last_provider, "DtsPNmPerio");
  EXPECT_EQ(conn_->server.last_text, ds_->CommandText());
  ASSERT_EQ(conn_->server.last_params.size(), 2u);
  EXPECT_EQ(conn_->server.last_params[1].Name, "P_COD_PARE");
  EXPECT_EQ(conn_->server.last_params[1].DataType, TFieldType::ftInteger);
  EXPECT_EQ(conn_->server.last_params[1].Value.AsInteger(), 3);

  // Four fields, although the SELECT names two columns: the fake server does not read the SQL, and
  // the dataset builds its fields from the columns that come back.
  EXPECT_EQ(ds_->RecordCount(), 2);
  EXPECT_EQ(ds_->FieldCount(), 4);
  EXPECT_EQ(ds_->FieldByName("FEC_DESD").DataType(), TFieldType::ftDateTime);
  EXPECT_EQ(ds_->FieldByName("NOM_PERI").Size, 20);
  // Read with no call to First, since opening leaves the cursor on the first record.
  EXPECT_EQ(ds_->FieldByName("FEC_HAST").AsDateTime().Val, 45322.0);
  ds_->Next();
  EXPECT_TRUE(ds_->FieldByName("COD_PARE").IsNull());
  ds_->Close();
  ds_->Open();  // opening again asks again
  EXPECT_EQ(conn_->server.calls, 2);
}

// Fields attached before opening decide what the dataset shows. Each must find a column of its
// name with a type it can hold, or Open raises and the dataset stays closed.
TEST_F(SClientDataSetTest, PersistentFieldsAreCheckedAgainstTheColumns) {
  auto* desd = new data::TDateTimeField(owner_.get());
  desd->FieldName = "FEC_DESD";
  desd->SetDataSet(ds_);
  auto* pare = new data::TFloatField(owner_.get());  // an integer column fills a float field
  pare->FieldName = "COD_PARE";
  pare->SetDataSet(ds_);
  ds_->Open();
  EXPECT_EQ(ds_->FieldCount(), 2);  // the other columns are not shown
  EXPECT_EQ(pare->AsFloat(), 3.0);
  ds_->Close();

  // Attached after the Close above, because an open dataset takes no new fields.
  auto* wrong = new data::TFloatField(owner_.get());
  wrong->FieldName = "NOM_PERI";
  wrong->SetDataSet(ds_);
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }),
            "QryNmPerio: Tipo incompatible para el campo 'NOM_PERI': se esperaba ftFloat, es "
            "ftString");
  EXPECT_FALSE(ds_->Active());
  // Freeing the field also takes it out of the dataset, so the next Open has the missing column as
  // its one mismatch.
  delete wrong;
  auto* missing = new data::TStringField(owner_.get());
  missing->FieldName = "NOM_OTRO";
  missing->SetDataSet(ds_);
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }), "QryNmPerio: Campo 'NOM_OTRO' no encontrado");
  EXPECT_FALSE(ds_->Active());
}

TEST_F(SClientDataSetTest, FailuresReachTheCallerAndLeaveTheDatasetClosed) {
  conn_->server.fail = true;
  // Errors from the server pass through with their text unchanged, while those the dataset raises
  // itself start with its name, as "QryNmPerio: " below.
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }), "ORA-00942: la tabla o vista no existe");
  EXPECT_FALSE(ds_->Active());
  conn_->server.fail = false;
  ds_->ProviderName = "DtsPOtro";
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }), "Proveedor desconocido: DtsPOtro");
  ds_->ProviderName = "";
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }),
            "QryNmPerio: Falta el proveedor de datos o el paquete de datos");
  ds_->ProviderName = "DtsPNmPerio";
  // This destroys the fake server too, so conn_ must not be used from here on.
  delete conn_;  // the dataset drops its reference
  EXPECT_EQ(ds_->RemoteServer(), nullptr);
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }), "QryNmPerio: Falta la conexión remota (RemoteServer)");
}

}  // namespace
