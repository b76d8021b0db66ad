// The settlement data module's interface with the database: the parameter list of every dataset
// (re-query binds by position, so names, order and direction are the contract), the salary and
// fixed-concept rows, and the settings the module reads from its settings file.
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "settlement_module/CZudaverTextos.h"
#include "tests/settlement_module/DZudaverTest.h"

namespace dzudaver_test {
namespace {

using data::TFieldType;
using data::TParamType;
using ::testing::HasSubstr;

// One expected parameter. Entries written as {name, type} take ptInput from the default, so a
// direction appears in the tables just where it differs from plain input.
struct Param {
  const char* name;
  std::optional<TFieldType> type;  // nullopt: the interface does not fix it
  TParamType direction = TParamType::ptInput;
};

constexpr auto kSm = TFieldType::ftSmallint;
constexpr auto kIn = TFieldType::ftInteger;
constexpr auto kFl = TFieldType::ftFloat;
constexpr auto kSt = TFieldType::ftString;
constexpr auto kDa = TFieldType::ftDate;
constexpr auto kDt = TFieldType::ftDateTime;
// ftUnknown is an expected value that the test compares like the other types; it demands an
// untyped parameter, whereas kSinTipo below switches the type check off.
constexpr auto kUn = TFieldType::ftUnknown;
// Also compared exactly: an entry with kSinDir fails if the parameter is declared as input.
constexpr auto kSinDir = TParamType::ptUnknown;
// An empty optional, so the test skips the type comparison for that parameter but still checks its
// name and direction.
const std::optional<TFieldType> kSinTipo;

// The lists in the interface's order. QryDeven and QryDeduc get theirs when the run rebuilds
// their texts; QryEmpleado and QryTemporal have none.
const std::map<std::string, std::vector<Param>>& Interfaz() {
  // Built once by the lambda on the first call and then shared. Callers get a reference to the
  // same map each time, which lets the test compare an iterator from one call with end() from
  // another.
  static const std::map<std::string, std::vector<Param>> m = [] {
    std::map<std::string, std::vector<Param>> t;
    const std::vector<Param> empresa = {{"P_COD_EMPR", kSm}};
    const std::vector<Param> contrato = {
        {"P_COD_EMPR", kSm}, {"P_COD_EMPL", kFl}, {"P_NRO_CONT", kSt}};
    const std::vector<Param> empleado = {{"P_COD_EMPR", kSm}, {"P_COD_EMPL", kFl}};
    // Used as a common stem: assigning it to an entry copies the vector, so QryBasePrim can gain a
    // fifth parameter without changing QryBaseVaca or QrySueVaca.
    const std::vector<Param> baseVaca = {
        {"CODEMPR", kSm}, {"CODEMPL", kFl}, {"NROCONT", kSt}, {"FECPAGO", kDt}};
    const std::vector<Param> preno = {
        {"COD_EMPR", kSm}, {"COD_EMPL", kFl}, {"NRO_CONT", kSt}, {"COD_CONC", kSm}};
    t["QryEmpleado"] = {};
    t["QryTemporal"] = {};
    t["QryDeven"] = {};
    t["QryDeduc"] = {};
    t["QryPrenoIngYEgr"] = empresa;
    t["QryRegLiqu"] = {
        {"P_COD_EMPR", kSm}, {"P_COD_EMPL", kFl}, {"P_NRO_CONT", kSt}, {"P_FEC_CESA", kDa}};
    t["QryNmPerio"] = {
        {"P_COD_EMPR", kSm}, {"P_COD_PARE", kSm}, {"P_FEC_DESD", kDa}, {"P_FEC_HAST", kDa}};
    for (const char* n :
         {"QryEmpresa", "QryNmParco", "QryNmPadef", "QryConcParco1", "QryConcParco2",
          "QryConcParco3", "QryNmEscar", "QryNmMdeja", "QryBiCargo", "QryNmPlipr"})
      t[n] = empresa;
    t["QryNmParcoConc"] = {{"PCODEMPR", kSm}};
    t["QryNmParss"] = {{"P_COD_EMPR", kUn, kSinDir}};
    t["QryNmConce"] = {{"P_COD_EMPR", kSm}, {"P_COD_CONC", kSm}};
    t["QryValidaEmpre"] = {{"P_COD_EMPR", kSm}, {"P_NIT_EMPR", kIn}};
    for (const char* n : {"QryObservaciones", "QryNmSuspg", "QryNmPesun"}) t[n] = contrato;
    t["QryEncablide"] = {{"PSMCOD_EMPR", kSm}, {"PFLCOD_EMPL", kFl}, {"PSTNRO_CONT", kSt}};
    t["QryBiEntpr"] = empleado;
    t["QryFondos"] = empleado;
    t["QrySueldo"] = {{"COD_EMPR", kSinTipo}, {"COD_EMPL", kFl}, {"NRO_CONT", kSt}};
    t["QryNmCuent"] = {{"codempr", kSm}, {"codempl", kFl}, {"nrocont", kSt}, {"tipenti", kSt}};
    t["QryGnNivel"] = {
        {"P_COD_EMPR", kSm}, {"P_COD_ARBO", kSm}, {"P_IDE_ARBO", kSt}, {"P_RMT_ANIV", kIn}};
    t["QryGnInfsc"] = {{"P_COD_EMPR", kSm}, {"P_RMT_NIVE", kIn}};
    t["QryGnTexpr"] = {{"PSMCOD_EMPR", kSm}, {"PSTCOD_PROG", kSt}, {"PSMSEC_CUEN", kSm}};
    t["QryGnCcost"] = {{"P_COD_EMPR", kSm}, {"P_COD_CCOS", kSm}};
    t["QryCare"] = {{"P_COD_EMPR", kSm}, {"P_COD_CARE", kSt}};
    t["QrySumCesan"] = {{"CODEMPR1", kSm}, {"FECHAST", kDt},  {"CODEMPL1", kFl}, {"NROCONT1", kSt},
                        {"RMTCESA1", kIn}, {"CODEMPR2", kSm}, {"FECINIC", kDt},  {"FECFINA", kDt},
                        {"CODEMPL2", kFl}, {"NROCONT2", kSt}, {"RMTCESA2", kIn}};
    // FECFINA stands twice, at positions 6 and 7 counting from 0. The list is a vector because a
    // container keyed by name would drop the second one and shift CODEMPL2 and NROCONT2 by one
    // place.
    t["QrySumCesanParc"] = {{"CODEMPR1", kSm}, {"FECHAST", kDt},  {"CODEMPL1", kFl},
                            {"NROCONT1", kSt}, {"CODEMPR2", kSm}, {"FECINIC", kDt},
                            {"FECFINA", kDt},  {"FECFINA", kDt},  {"CODEMPL2", kFl},
                            {"NROCONT2", kSt}};
    t["QryNmCesan"] = {
        {"P_COD_EMPR", kSm}, {"P_COD_EMPL", kFl}, {"P_NRO_CONT", kSt}, {"P_TIP_CESA", kSt}};
    t["QryNmPreno"] = preno;
    t["QryNmAcumu"] = preno;
    // Differs from QryNmPreno in the direction of COD_EMPR alone. The line above must run first,
    // since it fills the vector indexed here; QryNmPreno has its own copy and keeps ptInput.
    t["QryNmAcumu"][0].direction = kSinDir;
    // Directions are mixed here: the first four parameters carry none, the last two are inputs.
    t["QryValBases"] = {{"PSMCOD_EMPR", kSm, kSinDir}, {"PFLCOD_EMPL", kFl, kSinDir},
                        {"PSTNRO_CONT", kSt, kSinDir}, {"PDTFEC_LIQU", kDa, kSinDir},
                        {"PSMCOD_CONC", kSm},          {"PSTPROCESO", kSt}};
    t["QryNmVacac"] = {{"COD_EMPR", kSm}, {"COD_EMPL", kFl}, {"NRO_CONT", kSt}, {"FEC_PAGO", kDt}};
    t["QryNmBasesVacaciones"] = {{"PSMCOD_EMPR", kSm, kSinDir},  {"PFLCOD_EMPL", kFl, kSinDir},
                                 {"PSTNRO_CONT", kSt, kSinDir},  {"PSMCON_LIQU", kSm, kSinDir},
                                 {"PDTFEC_LIQU", kDa, kSinDir},  {"PSMCOD_EMPR2", kSm, kSinDir},
                                 {"PFLCOD_EMPL2", kFl, kSinDir}, {"PSTNRO_CONT2", kSt, kSinDir},
                                 {"PSMCON_LIQU2", kSm, kSinDir}, {"PDTFEC_LIQU2", kDa, kSinDir}};
    // The types of the two date parameters are fixed, at positions 5 and 11; for the other ten
    // just name and direction are compared.
    t["QryNmBasesPrimas"] = {
        {"PSMCOD_EMPR", kSinTipo},  {"PFLCOD_EMPL", kSinTipo},  {"PSTNRO_CONT", kSinTipo},
        {"PSMCON_LIQ1", kSinTipo},  {"PSMCON_LIQ2", kSinTipo},  {"PDTFEC_LIQU", kDt},
        {"PSMCOD_EMPR2", kSinTipo}, {"PFLCOD_EMPL2", kSinTipo}, {"PSTNRO_CONT2", kSinTipo},
        {"PSMCON_LIQ12", kSinTipo}, {"PSMCON_LIQ22", kSinTipo}, {"PDTFEC_LIQU2", kDt}};
    // The same ten names as QryNmBasesPrimas without its two dates. Here the missing type and
    // direction are themselves expected values, so a parameter that gained either would fail the
    // test.
    t["QryNmBasesPrimasPeru"] = {};
    for (const char* n :
         {"PSMCOD_EMPR", "PFLCOD_EMPL", "PSTNRO_CONT", "PSMCON_LIQ1", "PSMCON_LIQ2", "PSMCOD_EMPR2",
          "PFLCOD_EMPL2", "PSTNRO_CONT2", "PSMCON_LIQ12", "PSMCON_LIQ22"})
      t["QryNmBasesPrimasPeru"].push_back({n, kUn, kSinDir});
    const std::vector<Param> cesantias = {
        {"PSMCOD_EMPR", kSm}, {"PFLCOD_EMPL", kFl}, {"PSTNRO_CONT", kSt}, {"PSMCON_LIQ1", kSm}};
    t["QryNmCesantias"] = cesantias;
    // The four parameters appear twice under the same names, giving eight positions: PSMCOD_EMPR
    // is expected at 0 and again at 4. The source is the separate vector because inserting a
    // vector's own range into itself is undefined.
    t["QryNmCesantias"].insert(t["QryNmCesantias"].end(), cesantias.begin(), cesantias.end());
    t["QryBasePrim"] = baseVaca;
    t["QryBasePrim"].push_back({"P_TIP_LPRI", kSt});
    t["QryBaseVaca"] = baseVaca;
    t["QrySueVaca"] = baseVaca;
    t["QryNmConceAfp"] = {{"COD_EMPR", kSm}, {"COD_ACUM", kSm}};
    const std::vector<Param> otras = {{"COD_EMPR", kSm}, {"COD_EMPL", kFl}, {"NRO_CONT", kSt}};
    t["QryOtrasDeduc"] = otras;
    // Doubled in the same way as QryNmCesantias: six positions, with COD_EMPR at 0 and 3.
    t["QryOtrasDeduc"].insert(t["QryOtrasDeduc"].end(), otras.begin(), otras.end());
    t["QryParametro"] = {{"COD_EMPR", kSm}, {"COD_PROT", kSm}};
    t["QryNmProld"] = {{"P_COD_EMPR", kSm}, {"P_COD_GPRO", kSm}};
    // The contributions company is bound after the payment type: it is a setting, not a
    // company code written into the text.
    t["QryNmBepro"] = {{"TIP_PAGO", kSt}, {"P_COD_EMPR", kSm}};
    // The company is listed twice under one name, so the date is the third position, not the
    // second.
    t["QryNmEpard"] = {{"PCODEMPR", kSm}, {"PCODEMPR", kSm}, {"PFECINIC", kDt}};
    t["QryNmEcsri"] = {{"P_COD_EMPR", kSm},
                       {"P_COD_EMPL", kFl},
                       {"P_NRO_CONT", kSt},
                       {"P_FEC_INIC", kDa},
                       {"P_FEC_FINA", kDa}};
    return t;
  }();
  return m;
}

// Adds nothing to its base; it gives the tests that need the prepared module and database a suite
// name of their own. The stream test below uses plain TEST and so does without that fixture.
class DZudaverInterfazTest : public DZudaverTest {};

// As the stream leaves them: a data module of its own, before any value is bound (binding gives an
// untyped parameter the value's type).
TEST(DZudaverInterfaz, CadaConsultaTieneLosParametrosDeLaInterfazEnSuOrden) {
  std::unique_ptr<TDtmZudaver> dm(vcl::Create<TDtmZudaver>(nullptr));
  std::set<std::string> vistas;
  for (size_t i = 0; i < dm->ComponentCount(); ++i) {
    // The module may own components of other kinds; the cast yields null for those and they are
    // passed over.
    auto* q = dynamic_cast<hostpkg::SClientDataSet*>(dm->Components(i));
    if (!q) continue;
    // Recorded before the skip of the two rebuilt queries, so these still count towards the totals
    // checked at the end.
    vistas.insert(q->Name());
    auto it = Interfaz().find(q->Name());
    // Must be fatal, because the iterator is dereferenced below.
    ASSERT_NE(it, Interfaz().end()) << q->Name() << " no está en la interfaz";
    if (q->Name() == "QryDeven" || q->Name() == "QryDeduc") continue;  // rebuilt by the run
    const std::vector<Param>& esperado = it->second;
    // Fatal for the same reason: the loop indexes both lists by the expected size, and a shorter
    // parameter list would be read past its end.
    ASSERT_EQ(q->Params().Count(), esperado.size()) << q->Name();
    for (size_t k = 0; k < esperado.size(); ++k) {
      const auto& p = q->Params()[k];
      EXPECT_EQ(p.Name, esperado[k].name) << q->Name() << " #" << k;
      EXPECT_EQ(p.ParamType, esperado[k].direction) << q->Name() << " " << p.Name;
      if (esperado[k].type) {
        EXPECT_EQ(p.DataType, *esperado[k].type) << q->Name() << " " << p.Name;
      }
    }
  }
  EXPECT_EQ(vistas.size(), 55u);
  // Each name seen was found in the interface, so equal sizes also prove the converse: no
  // interface entry lacks a dataset in the module.
  EXPECT_EQ(vistas.size(), Interfaz().size());
  dm.reset();
  // Destroying the module through the unique_ptr does not reset this global here, so it is cleared
  // by hand to leave later tests no pointer to a destroyed module.
  DtmZudaver = nullptr;
}

// ------------------------------------------------------------------ salary and fixed concepts

struct FilaSueldo {
  int ind;
  // Kept as Variant so that a null stays distinct from an empty name or an amount of 0, a
  // difference the tests below rely on.
  rtl::Variant nombre, valor;
};

// Reads the rows in dataset order and leaves the cursor at the end. An open dataset without rows
// gives an empty vector.
std::vector<FilaSueldo> FilasSueldo(data::TDataSet* q) {
  std::vector<FilaSueldo> r;
  for (q->First(); !q->Eof(); q->Next())
    r.push_back({q->FieldByName("IND_CONC").AsInteger(), q->FieldByName("NOM_CONC").Value(),
                 q->FieldByName("VAL_CONC").Value()});
  return r;
}

TEST_F(DZudaverInterfazTest, ElSueldoTieneUnaFilaPorConceptoFijoConfigurado) {
  // Company 1 configures concepts 51, 52 and 53; the first employee has CON_FIJ1 150000 and
  // the other two 0.
  AbrirEmpleados();
  ASSERT_TRUE(dm->QryEmpleado->Locate("COD_EMPL", rtl::Variant(kEmpl1)));
  // Closed and opened again after the move to the employee, so the rows are read for the current
  // record and not left from an earlier opening.
  dm->QrySueldo->Close();
  dm->QrySueldo->Open();
  auto filas = FilasSueldo(dm->QrySueldo);
  // Fatal, as the loop below indexes four rows.
  ASSERT_EQ(filas.size(), 4u);
  const char* nombres[] = {"SUELDO BASICO", "AUXILIO DE ALIMENTACION", "AUXILIO DE RODAMIENTO",
                           "BONIFICACION POR CARGO"};
  // Row 0 is the basic salary and rows 1 to 3 the fixed concepts. A configured concept with amount
  // 0 shows its name and 0, not null.
  const double valores[] = {3200000, 150000, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(filas[i].ind, i);
    EXPECT_EQ(filas[i].nombre.AsString(), nombres[i]);
    EXPECT_EQ(filas[i].valor.AsDouble(), valores[i]);
  }
}

TEST_F(DZudaverInterfazTest, ElSueldoTieneCuatroFilasAunSinConceptosFijosConfigurados) {
  // Repeats the whole opening sequence, since each change to the tables below has to be read
  // afresh.
  auto abrir = [&] {
    AbrirEmpleados();
    EXPECT_TRUE(dm->QryEmpleado->Locate("COD_EMPL", rtl::Variant(kEmpl1)));
    dm->QrySueldo->Close();
    dm->QrySueldo->Open();
    return FilasSueldo(dm->QrySueldo);
  };
  // The second fixed concept unset, the third naming a concept the company does not have: their
  // rows have no concept and no value (the contract's CON_FIJ2 and CON_FIJ3 hold 0).
  {
    // The connection lives in this block alone, so it is gone before abrir reads the tables.
    appserver::Database db(base_);
    db.Exec("UPDATE NM_PARCO SET COD_CON2 = NULL, COD_CON3 = 999 WHERE COD_EMPR = 1");
  }
  auto filas = abrir();
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(filas[1].nombre.AsString(), "AUXILIO DE ALIMENTACION");
  EXPECT_EQ(filas[1].valor.AsDouble(), 150000.0);
  for (int i : {2, 3}) {
    EXPECT_EQ(filas[i].ind, i);
    EXPECT_TRUE(filas[i].nombre.IsNull()) << i;
    EXPECT_TRUE(filas[i].valor.IsNull()) << i;
  }

  // A company without concept parameters at all still has its four rows.
  {
    appserver::Database db(base_);
    db.Exec("DELETE FROM NM_PARCO WHERE COD_EMPR = 1");
  }
  filas = abrir();
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(filas[0].nombre.AsString(), "SUELDO BASICO");
  EXPECT_EQ(filas[0].valor.AsDouble(), 3200000.0);
  // Row 1 is now null as well, although it showed 150000 before the delete: without a configured
  // concept the row keeps its index but has neither name nor amount.
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(filas[i].ind, i);
    EXPECT_TRUE(filas[i].nombre.IsNull()) << i;
    EXPECT_TRUE(filas[i].valor.IsNull()) << i;
  }
}

// ------------------------------------------------------------------ settings

class AjustesLiquidacion : public ::testing::Test {
 protected:
  // The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
  // the file closed before the path is returned. Each call replaces the previous contents.
  std::string Escribir(const std::string& texto) {
    const std::string ruta = (dir_ / "CZudaver.ini").string();
    std::ofstream(ruta) << texto;
    return ruta;
  }
  // Must stay declared before dir_, whose initialiser reads its path; members are initialised in
  // declaration order.
  rtl::testing::TempDir carpeta_{"ajustes"};
  std::filesystem::path dir_{carpeta_.Path()};
};

TEST_F(AjustesLiquidacion, LosValoresDelArchivoSustituyenLosDeOmision) {
  // A missing file is not an error: the reader returns the defaults checked next.
  zudaver::TAjustesLiquidacion a =
      zudaver::LeerAjustesLiquidacion((dir_ / "no-existe.ini").string());
  EXPECT_EQ(a.EmpresaAportes, 2);
  EXPECT_EQ(a.NitEspecial, 860002184);
  EXPECT_EQ(a.EmpresaFechaRevision, 99);
  // Keys left out keep their defaults; other sections are not read.
  a = zudaver::LeerAjustesLiquidacion(
      Escribir("[Servidor]\nEmpresaAportes=7\n[Liquidacion]\nEmpresaAportes = 5\n"
               "NitEspecial=900123456\n"));
  // The 5 of [Liquidacion] wins over the 7 of [Servidor], and the spaces around its equals sign do
  // no harm.
  EXPECT_EQ(a.EmpresaAportes, 5);
  EXPECT_EQ(a.NitEspecial, 900123456);
  EXPECT_EQ(a.EmpresaFechaRevision, 99);
}

// A key present with an empty value is an error, unlike an absent key, which keeps its default.
// Digits split by a space are rejected whole, not read as 86000. For scale, 40000 exceeds the
// 16-bit maximum 32767 and 8600021840 the 32-bit maximum 2147483647.
TEST_F(AjustesLiquidacion, UnValorQueNoEsUnEnteroDeSuRangoSeNombra) {
  struct Caso {
    const char* linea;
    const char* mensaje;
  } casos[] = {
      {"EmpresaAportes=dos", "El valor 'dos' de EmpresaAportes en "},
      {"EmpresaAportes=40000", "El valor '40000' de EmpresaAportes en "},
      {"EmpresaFechaRevision=", "El valor '' de EmpresaFechaRevision en "},
      {"NitEspecial=8600021840", "El valor '8600021840' de NitEspecial en "},
      {"NitEspecial=86000 2184", "El valor '86000 2184' de NitEspecial en "},
  };
  for (const Caso& c : casos) {
    // Each case rewrites the file with a single key, so the error can come from that line alone.
    const std::string ruta = Escribir(std::string("[Liquidacion]\n") + c.linea + "\n");
    try {
      zudaver::LeerAjustesLiquidacion(ruta);
      // Reached when nothing was thrown. It is not fatal, so the remaining cases still run.
      ADD_FAILURE() << c.linea;
    } catch (const rtl::EConvertError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.mensaje)) << c.linea;
      // The first fragment ends just before the path and this one starts with it, so together they
      // check that the message names value, key and file.
      EXPECT_THAT(e.what(), HasSubstr(ruta + " no es un número entero entre ")) << c.linea;
    }
  }
}

}  // namespace
}  // namespace dzudaver_test
