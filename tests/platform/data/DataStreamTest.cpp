// Datasets, fields, parameters and data sources declared in a stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/SClientDataSet.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Stream.h"
#include "tests/platform/rtl/ExpectError.h"

using data::TFieldType;
using data::TParamType;
using rtl::Variant;

namespace {

// Stands in for the application server. The reply is the same for whatever text and parameters
// arrive, so any narrowing seen in a test comes from the dataset itself. The latest request is
// kept for the test to compare with what the dataset was told to send.
class StreamServer : public data::IAppServer {
 public:
  data::RowSet GetRecords(const std::string&, const std::string& text,
                          const std::vector<data::ParamValue>& params) override {
    last_text = text;
    last_params = params;
    data::RowSet rs;
    rs.Columns = {{"COD_EMPL", TFieldType::ftFloat, 0, true},
                  {"NRO_CONT", TFieldType::ftString, 12, true},
                  {"TIP_CONT", TFieldType::ftString, 1, false},
                  {"COD_MDEJ", TFieldType::ftString, 5, false}};
    // The rows are chosen for the stream's settings. Code -1 fails the filter cod_empl > 0, R1
    // matches the reason the test adds to QryNmMdeja, and the null reason in the second row leaves
    // its lookup without a value.
    rs.Rows = {{Variant(10.0), Variant("1"), Variant("F"), Variant("R1")},
               {Variant(20.0), Variant("2"), Variant("I"), Variant::Null()},
               {Variant(-1.0), Variant("3"), Variant("S"), Variant::Null()}};
    return rs;
  }
  // Reports 0 and leaves both output arguments untouched.
  int Call(const std::string&, const Variant&, Variant&, std::string&) override { return 0; }
  std::string DriverName() const override { return "MSSQL"; }
  std::string last_text;
  std::vector<data::ParamValue> last_params;
};

// Being a component lets the stream create it by class name, and being a remote connection lets
// RemoteServer refer to it. The server is held by value, so it lives exactly as long as the
// connection.
class TStreamConnection : public rtl::TComponent, public data::IRemoteConnection {
 public:
  using rtl::TComponent::TComponent;
  std::string ClassName() const override { return "TStreamConnection"; }
  data::IAppServer& AppServer() override { return server; }
  bool Connected() const override { return true; }
  StreamServer server;
};

class TDtmStreamTest : public rtl::TComponent {
 public:
  // The stream gives its event handlers as text, so each one is registered here, in the
  // constructor, before Load has to resolve the names. A name that is not registered makes the
  // load fail, as the NoSuchHandler case below shows.
  TDtmStreamTest() {
    RegisterMethod<void(data::TDataSet*)>("QryEmpleadoBeforeOpen",
                                          [this](data::TDataSet*) { log.push_back("BeforeOpen"); });
    RegisterMethod<void(data::TDataSet*)>("QryEmpleadoAfterScroll", [this](data::TDataSet* d) {
      log.push_back("AfterScroll " + d->FieldByName("NRO_CONT").AsString());
    });
    RegisterMethod<void(data::TDataSet*)>("QryEmpleadoCalcFields", [](data::TDataSet* d) {
      d->FieldByName("DtfNombre").SetAsString("C" + d->FieldByName("NRO_CONT").AsString());
    });
    // Only the displayed text is replaced; AsString still reads the stored code. A code outside
    // the three known ones shows as empty text.
    RegisterMethod<void(data::TField*, std::string&, bool)>(
        "QryEmpleadotip_contGetText", [](data::TField* f, std::string& text, bool) {
          const std::string v = f->AsString();
          text = v == "F" ? "Fijo" : v == "I" ? "Indefinido" : v == "S" ? "SENA" : "";
        });
    RegisterMethod<void(rtl::TComponent*, data::TField*)>(
        "DtsEmpleadoDataChange", [this](rtl::TComponent*, data::TField*) { ++data_changes; });
  }
  // Takes the root out of the loader's register before it is destroyed. The mistakes test builds
  // one root after another and loads each under the name DtmBad.
  ~TDtmStreamTest() override { rtl::StreamLoader::UnregisterRoot(this); }
  std::string ClassName() const override { return "TDtmStreamTest"; }
  std::vector<std::string> log;
  int data_changes = 0;
};

// The root's class and the handler names must match what TDtmStreamTest declares. In the command
// text, :P_COD_EMPR appears twice but is one parameter, and ':NO' stands inside quotes and is
// none. The six declared fields are the four the server returns plus one lookup and one calculated
// field.
const char* kStream = R"(class: TDtmStreamTest
name: DtmStreamTest
components:
  - class: TStreamConnection
    name: DCOMCnction
  - class: TClientDataSet
    name: QryNmMdeja
    Active: true
    FieldDefs:
      - {Name: COD_MDEJ, DataType: ftString, Size: 5, Required: true}
      - {Name: NOM_MDEJ, DataType: ftString, Size: 40}
  - class: SClientDataSet
    name: QryEmpleado
    ProviderName: DtsPEmpleado
    RemoteServer: DCOMCnction
    Company: 0
    SAuditFields: false
    Filter: cod_empl > 0
    BeforeOpen: QryEmpleadoBeforeOpen
    AfterScroll: QryEmpleadoAfterScroll
    OnCalcFields: QryEmpleadoCalcFields
    CommandText: |
      SELECT A.COD_EMPL, B.NRO_CONT
      FROM BI_EMPLE A, NM_CONTR B
      WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = :P_COD_EMPR AND B.X = ':NO'
    Params:
      - {Name: P_COD_EMPR, DataType: ftSmallint, ParamType: ptInput, Value: 3}
    components:
      - class: TFloatField
        name: QryEmpleadoCOD_EMPL
        FieldName: COD_EMPL
        Required: true
        DisplayLabel: Identificación
      - class: TStringField
        name: QryEmpleadoNRO_CONT
        FieldName: NRO_CONT
        Size: 12
        Required: true
        DisplayLabel: Nro. Contrato
      - class: TStringField
        name: QryEmpleadoTIP_CONT
        FieldName: TIP_CONT
        Size: 1
        OnGetText: QryEmpleadotip_contGetText
      - class: TStringField
        name: QryEmpleadoCOD_MDEJ
        FieldName: COD_MDEJ
        Size: 5
      - class: TStringField
        name: QryEmpleadoDtfNombMdeja
        FieldName: DtfNombMdeja
        FieldKind: fkLookup
        LookupDataSet: QryNmMdeja
        KeyFields: COD_MDEJ
        LookupKeyFields: COD_MDEJ
        LookupResultField: NOM_MDEJ
        Size: 40
      - class: TStringField
        name: QryEmpleadoDtfNombre
        FieldName: DtfNombre
        FieldKind: fkCalculated
        Size: 10
  - class: TDataSource
    name: DtsEmpleado
    DataSet: QryEmpleado
    OnDataChange: DtsEmpleadoDataChange
)";

class DataStreamTest : public ::testing::Test {
 protected:
  // Classes are found by the name written in the stream, so they must be registered before the
  // first Load. Once for the whole suite is enough.
  static void SetUpTestSuite() {
    data::RegisterStreamClasses();
    data::RegisterStreamClasses();  // idempotent
    rtl::StreamLoader::RegisterClass<TStreamConnection>("TStreamConnection");
  }
  void SetUp() override { rtl::SetCurrentFormatSettings(rtl::FormatSettings{}); }
};

TEST_F(DataStreamTest, DatasetsFieldsParamsAndEventsComeFromTheStream) {
  TDtmStreamTest dm;
  rtl::StreamLoader::Load(&dm, kStream, "DtmStreamTest");
  auto* emp = dm.Find<hostpkg::SClientDataSet>("QryEmpleado");
  auto* mdeja = dm.Find<data::TClientDataSet>("QryNmMdeja");
  ASSERT_NE(emp, nullptr);
  ASSERT_NE(mdeja, nullptr);
  EXPECT_TRUE(mdeja->Active());  // in memory, active from creation
  // The reason is added before the employee dataset opens, so the lookup of the first record has
  // something to find.
  mdeja->Append();
  mdeja->FieldByName("COD_MDEJ").SetAsString("R1");
  mdeja->FieldByName("NOM_MDEJ").SetAsString("Renuncia");
  mdeja->Post();

  ASSERT_EQ(emp->Params().Count(), 1u);
  EXPECT_EQ(emp->Params()[0].DataType, TFieldType::ftSmallint);
  EXPECT_EQ(emp->Params()[0].ParamType, TParamType::ptInput);
  EXPECT_EQ(emp->Params()[0].AsInteger(), 3);
  // One entry per line of the stream's text block.
  EXPECT_EQ(emp->SQL().Count(), 3u);
  EXPECT_EQ(emp->Filter(), "cod_empl > 0");
  EXPECT_EQ(emp->FieldCount(), 6);
  EXPECT_EQ(emp->FieldByName("COD_EMPL").DisplayLabel(), "Identificación");
  // A field declared in the stream is one object reached two ways: as a named component of the
  // root and as a field of its dataset.
  EXPECT_EQ(dm.FindComponent("QryEmpleadoNRO_CONT"), &emp->FieldByName("NRO_CONT"));

  emp->Open();
  auto* conn = dm.Find<TStreamConnection>("DCOMCnction");
  // Opening must hand the server the command text unchanged, together with the value 3 that came
  // from the stream.
  EXPECT_EQ(conn->server.last_text, emp->CommandText());
  EXPECT_EQ(conn->server.last_params.at(0).Value.AsInteger(), 3);
  EXPECT_EQ(emp->RecordCount(), 2);  // the stream's filter hides the negative code
  // The order matters: BeforeOpen runs ahead of the fetch, and the one AfterScroll already reads
  // contract 1, so the first record is in place when it fires.
  EXPECT_EQ(dm.log, (std::vector<std::string>{"BeforeOpen", "AfterScroll 1"}));
  EXPECT_EQ(emp->FieldByName("DtfNombMdeja").AsString(), "Renuncia");
  EXPECT_EQ(emp->FieldByName("DtfNombre").AsString(), "C1");
  EXPECT_EQ(emp->FieldByName("TIP_CONT").DisplayText(), "Fijo");
  // Opening may already have raised data changes, so the test compares with the count at this
  // point and not with a fixed number.
  const int before = dm.data_changes;
  emp->Next();
  EXPECT_EQ(emp->FieldByName("TIP_CONT").DisplayText(), "Indefinido");
  EXPECT_TRUE(emp->FieldByName("DtfNombMdeja").IsNull());
  EXPECT_GT(dm.data_changes, before);

  // A run-time text rebuilds the list; the stream's values go with the old text.
  emp->Close();
  // The new text names two different parameters, so the list grows from one to two. P_COD_EMPR is
  // in both texts, yet its value 3 is not carried over.
  emp->SetCommandText("SELECT * FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND X = :P_X");
  EXPECT_EQ(emp->Params().Count(), 2u);
  EXPECT_TRUE(emp->Params()[0].IsNull());
}

// A faulty stream and a piece of the message its load must give.
struct BadStream {
  std::string text;
  const char* message_part;
};

TEST_F(DataStreamTest, StreamMistakesAreNamed) {
  const std::string head = "class: TDtmStreamTest\nname: DtmBad\ncomponents:\n";
  // Each stream has one mistake after a valid head, and the message must name the culprit. In the
  // RemoteServer case the name Q does resolve, but to the dataset itself, which is not a remote
  // connection.
  const std::vector<BadStream> cases = {
      {head + "  - class: SClientDataSet\n    name: Q\n    BeforeOpen: NoSuchHandler\n",
       "NoSuchHandler"},
      {head + "  - class: SClientDataSet\n    name: Q\n    Filter: 'a = '\n",
       "Expresión de filtro no válida"},
      {head + "  - class: SClientDataSet\n    name: Q\n    Params:\n      - {Name: P, DataType: "
              "ftNothing}\n",
       "tipo de dato desconocido 'ftNothing'"},
      {head + "  - class: SClientDataSet\n    name: Q\n    Colour: red\n", "Colour"},
      {head + "  - class: SClientDataSet\n    name: Q\n    RemoteServer: Q\n",
       "no es una conexión remota"},
      {head + "  - class: TFloatField\n    name: F\n    FieldKind: fkOther\n", "fkOther"},
  };
  for (const BadStream& c : cases) {
    SCOPED_TRACE(c.message_part);
    // A new root for each case keeps whatever a failed load left behind out of the next one.
    TDtmStreamTest dm;
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EParserError>(
                    [&] { rtl::StreamLoader::Load(&dm, c.text, "DtmBad"); }),
                ::testing::HasSubstr(c.message_part))
        << "no error";
  }
}

}  // namespace
