// The settlement data module's datasets, employee list, payroll period, movement list and print
// list over the demo payroll.
#include "tests/settlement_module/DZudaverTest.h"

#include <gmock/gmock.h>

#include <set>

#include "platform/data/Field.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "settlement_module/DZudaverFiltroHost.h"

namespace dzudaver_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Clave = std::pair<double, std::string>;

// Turns an expected failure into a comparable string. A call that does not throw gives "(sin
// error)", so a missing error shows up as a readable text mismatch instead of passing silently.
std::string MensajeDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sin error)";
}

// ------------------------------------------------------------------ the stream

TEST_F(DZudaverTest, CadaConsultaNombraSuProveedorYLaConexionDelFormulario) {
  int consultas = 0;
  for (size_t i = 0; i < dm->ComponentCount(); ++i) {
    auto* q = dynamic_cast<hostpkg::SClientDataSet*>(dm->Components(i));
    // The module may own components that are not datasets; the cast gives null for those and they
    // are left out of the count.
    if (!q) continue;
    ++consultas;
    // The provider name is derived from the dataset's own name by swapping its first three letters
    // for "DtsP": QryNmPerio asks for DtsPNmPerio. Renaming a dataset therefore also changes the
    // provider it must name.
    EXPECT_EQ(q->ProviderName, "DtsP" + q->Name().substr(3)) << q->Name();
    EXPECT_EQ(q->RemoteServer(), forma->DCOMCnction) << q->Name();
    EXPECT_EQ(q->Company, 0);
    EXPECT_FALSE(q->SAuditFields);
  }
  // An exact count, so a dataset added to or removed from the module fails here until the number
  // is changed with it.
  EXPECT_EQ(consultas, 55);
  // The print list is open and empty from creation.
  EXPECT_TRUE(dm->QryLocal->Active());
  EXPECT_TRUE(dm->QryLocal->IsEmpty());
  EXPECT_EQ(dm->QryLocal->FieldByName("NOM_EMPL").Size, 25);
  EXPECT_EQ(dm->QryBiEntprVAL_PREN->DisplayFormat,
            rtl::CurrentFormatSettings().CurrencyString + " #,##0.00");
  EXPECT_FALSE(gBoImprConcFijo);
}

TEST_F(DZudaverTest, ElOrdenDeLosParametrosEsElDeLaInterfaz) {
  // Lists the parameters by index, keeping repeated names. FECFINA stands twice in QrySumCesanParc
  // and PCODEMPR twice in QryNmEpard, and both entries count as positions. Callers such as
  // DtmGnLibre->ReConsultar pass values by position, so a changed order would put a value in the
  // wrong place without an error.
  auto nombres = [](hostpkg::SClientDataSet* q) {
    std::vector<std::string> r;
    for (size_t i = 0; i < q->Params().Count(); ++i) r.push_back(q->Params()[i].Name);
    return r;
  };
  EXPECT_THAT(nombres(dm->QryNmPerio),
              ElementsAre("P_COD_EMPR", "P_COD_PARE", "P_FEC_DESD", "P_FEC_HAST"));
  EXPECT_THAT(nombres(dm->QrySumCesanParc),
              ElementsAre("CODEMPR1", "FECHAST", "CODEMPL1", "NROCONT1", "CODEMPR2", "FECINIC",
                          "FECFINA", "FECFINA", "CODEMPL2", "NROCONT2"));
  EXPECT_THAT(nombres(dm->QryNmEpard), ElementsAre("PCODEMPR", "PCODEMPR", "PFECINIC"));
  EXPECT_EQ(dm->QryNmParss->Params()[0].ParamType, data::TParamType::ptUnknown);
  EXPECT_EQ(dm->QrySumCesan->Params().ParamByName("CODEMPL2").DataType, data::TFieldType::ftFloat);
}

TEST_F(DZudaverTest, LosDatosDeLaEmpresaAbrenConSusFilas) {
  EXPECT_EQ(dm->QryEmpresa->FieldByName("COD_CESA").AsInteger(), 30);
  EXPECT_EQ(dm->QryEmpresa->FieldByName("COD_INTC").AsInteger(), 32);
  EXPECT_EQ(dm->QryNmParco->FieldByName("COD_CSCG").AsInteger(), 34);
  EXPECT_FALSE(dm->QryNmEscar->IsEmpty());
  // A company without lookup rows leaves its datasets open and empty.
  AbrirEmpresa(3);
  EXPECT_TRUE(dm->QryNmMdeja->Active());
  EXPECT_TRUE(dm->QryNmMdeja->IsEmpty());
  EXPECT_EQ(dm->NombreEstadoCargo("ACT"), "");
}

// ------------------------------------------------------------------ employee list

TEST_F(DZudaverTest, LaListaDeEmpleadosAbreVaciaParaLaEmpresaConParametros) {
  // The query must be closed and given its designed text again, because pAbrirQuery adds its
  // conditions to the command text; starting from an already extended text would test something
  // else.
  dm->QryEmpleado->Close();
  dm->QryEmpleado->SetCommandText(disenio_);
  dm->pAbrirQuery();
  EXPECT_TRUE(dm->QryEmpleado->Active());
  EXPECT_TRUE(dm->QryEmpleado->IsEmpty());
  const std::string sql = dm->QryEmpleado->CommandText();
  EXPECT_THAT(sql, HasSubstr("AND A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL"));
  // The added conditions have to land inside the WHERE clause, so their place before ORDER BY is
  // checked as well as their wording.
  EXPECT_LT(sql.find(":P_COD_EMPL"), sql.find("ORDER BY"));
  EXPECT_EQ(dm->QryEmpleado->Params().ParamByName("P_COD_EMPR").AsInteger(), 1);
  // With no filter from the host the list is asked for employee -1, a code no row carries. The
  // result is an open dataset with its columns and zero rows.
  EXPECT_EQ(dm->QryEmpleado->Params().ParamByName("P_COD_EMPL").AsFloat(), -1.0);
  // The employee count control follows the list.
  EXPECT_EQ(forma->StbRegistros->SimpleText(), "0");
}

TEST_F(DZudaverTest, ElFiltroDelHostSeAplicaSoloEnLaPrimeraAperturaYConParametros) {
  // The argument starts with the mark SQL and ends with a closing parenthesis that has no opening
  // one. Neither reaches the query: the condition that arrives starts at A.COD_EMPL and ends at
  // the third value.
  AbrirEmpleados("SQLA.COD_EMPL IN (1010123456, 52345678) AND B.NRO_CONT <> 'X')");
  EXPECT_FALSE(gBoFiltroHost);
  EXPECT_THAT(Claves(dm->QryEmpleado), ElementsAre(Clave{kEmpl2, "C-002"}, Clave{kEmpl1, "C-001"}));
  const std::string sql = dm->QryEmpleado->CommandText();
  EXPECT_THAT(sql, Not(HasSubstr("1010123456")));
  // Literals become parameters numbered in reading order across the whole condition: the two codes
  // of the IN list take 1 and 2, and 'X' takes 3.
  EXPECT_THAT(sql, HasSubstr("A.COD_EMPL IN (:P_HOST_1, :P_HOST_2) AND B.NRO_CONT <> :P_HOST_3"));
  EXPECT_EQ(forma->StbRegistros->SimpleText(), "2");

  // A later opening (company change) ignores the argument.
  dm->QryEmpleado->Close();
  dm->QryEmpleado->SetCommandText(disenio_);
  dm->pAbrirQuery();
  EXPECT_TRUE(dm->QryEmpleado->IsEmpty());
}

TEST_F(DZudaverTest, ElFiltroDelHostNoCambiaLoQueDiceLaConsulta) {
  // A quote inside a value stays a value: no employee is called that.
  AbrirEmpleados("SQLA.NOM_EMPL = 'x'' OR ''1''=''1')");
  // The doubled quotes are read by the SQL rule as one quote within the literal, so the whole of
  // x' OR '1'='1 is compared with the name as a single value and matches no row.
  EXPECT_TRUE(dm->QryEmpleado->IsEmpty());
  EXPECT_EQ(dm->QryEmpleado->Params().ParamByName("P_HOST_1").AsString(), "x' OR '1'='1");

  // Text outside the accepted form is refused; the flag is consumed all the same.
  for (const char* malo : {"SQL1=1) OR 1=1 --", "SQLA.COD_EMPL = 1; DELETE FROM BI_EMPLE)",
                           "SQLX.CLAVE = 1)", "SQLA.COD_EMPL = (SELECT 1))", "SQLA.COD_EMPL"}) {
    // The entries fail for different reasons: a literal where a column should start, a second
    // statement after a semicolon, an unknown column, a subquery in place of a value, and a column
    // with no comparison after it.
    EXPECT_THAT(MensajeDe([&] { AbrirEmpleados(malo); }),
                HasSubstr("El filtro de empleados del host no es válido"))
        << malo;
    // The flag goes down before the error leaves the opening, so a refused argument is not tried
    // again the next time the list opens.
    EXPECT_FALSE(gBoFiltroHost);
  }
}

TEST(FiltroHost, FormasAceptadas) {
  // The translator works out from this text which alias owns a column: COD_EMPL becomes A.COD_EMPL
  // and FEC_INGR becomes B.FEC_INGR. B.COD_EMPL appears in the WHERE clause but not among the
  // selected columns, and the refusals below include it.
  const std::string sql =
      "SELECT A.COD_EMPR, A.COD_EMPL, A.NOM_EMPL, B.NRO_CONT, B.FEC_INGR FROM BI_EMPLE A, "
      "NM_CONTR B WHERE B.COD_EMPL = A.COD_EMPL";
  // The rows cover the normalising rules. An empty filter gives an empty condition, lower-case
  // names and keywords come out in capitals, != is written as <>, and a single unmatched closing
  // parenthesis at the end is dropped. IS NOT NULL takes no value, so the third filter yields two
  // parameters, both from its IN list.
  struct Caso {
    const char* entrada;
    const char* sql;
    size_t valores;
  } casos[] = {
      {"", "", 0},
      {"cod_empl = 5)", "A.COD_EMPL = :P_HOST_1", 1},
      {"A.COD_EMPL BETWEEN 1 AND 2 OR NOT (NOM_EMPL LIKE 'A%')",
       "A.COD_EMPL BETWEEN :P_HOST_1 AND :P_HOST_2 OR NOT (A.NOM_EMPL LIKE :P_HOST_3)", 3},
      {"fec_ingr is not null and nro_cont not in ('C-1','C-2'))",
       "B.FEC_INGR IS NOT NULL AND B.NRO_CONT NOT IN (:P_HOST_1, :P_HOST_2)", 2},
      {"COD_EMPL != -3", "A.COD_EMPL <> :P_HOST_1", 1},
  };
  for (const Caso& c : casos) {
    TFiltroHost f = TraducirFiltroHost(c.entrada, sql);
    EXPECT_EQ(f.Sql, c.sql) << c.entrada;
    EXPECT_EQ(f.Valores.size(), c.valores) << c.entrada;
  }
  // The minus sign belongs to the number: the text keeps one placeholder and the value bound to it
  // is -3.
  EXPECT_EQ(TraducirFiltroHost("COD_EMPL != -3", sql).Valores[0].second.AsDouble(), -3.0);
  // These mark the edges of what the cases above accept: two spare closing parentheses instead of
  // one, a string without its end quote, a comparison without a value, LIKE against a number, an
  // open parenthesis left unclosed, and a trailing comment.
  for (const char* malo : {"A.COD_EMPL = 1))", "B.COD_EMPL = 1", "COD_EMPL = 'a", "COD_EMPL =",
                           "COD_EMPL LIKE 5", "(COD_EMPL = 1", "COD_EMPL = 1 /* x */"})
    EXPECT_THROW(TraducirFiltroHost(malo, sql), rtl::Exception) << malo;
  // Depth must not change the kind of failure: 500 opening parentheses still have to end in
  // rtl::Exception, the type the callers can report as a message.
  EXPECT_THROW(TraducirFiltroHost(std::string(500, '(') + "COD_EMPL = 1", sql), rtl::Exception);
}

TEST_F(DZudaverTest, ElDesplazamientoSigueAlEmpleadoConSusObservacionesEImplementos) {
  AbrirEmpleados();
  // Nothing here opens the observations or the implements directly. Moving the cursor of the
  // employee list is what queries them, so this one call is the action under test.
  ASSERT_TRUE(dm->QryEmpleado->Locate(
      "COD_EMPL;NRO_CONT", rtl::VarArrayOf({rtl::Variant(kEmpl1), rtl::Variant("C-001")})));
  EXPECT_TRUE(dm->QryObservaciones->Active());
  EXPECT_EQ(dm->QryObservaciones->Params()[1].AsFloat(), kEmpl1);
  // Needed before the loop, since a loop over an empty dataset would check nothing and still pass.
  EXPECT_FALSE(dm->QryBiEntpr->IsEmpty());
  for (dm->QryBiEntpr->First(); !dm->QryBiEntpr->Eof(); dm->QryBiEntpr->Next())
    EXPECT_EQ(dm->QryBiEntpr->FieldByName("COD_EMPL").AsFloat(), kEmpl1);
}

TEST_F(DZudaverTest, TextosDeTiposDeDocumentoYContrato) {
  AbrirEmpleados();
  data::TDataSet* q = dm->QryEmpleado;
  ASSERT_TRUE(q->Locate("COD_EMPL", rtl::Variant(kEmpl1)));
  data::TField& doc = q->FieldByName("TIP_DOCU");
  ASSERT_EQ(doc.AsString(), "C");
  // The country is read when the text is asked for, so the same open row changes from DNI to
  // CEDULA without being queried again.
  gSmPaisEmpr = 6;
  EXPECT_EQ(doc.DisplayText(), "DNI");
  gSmPaisEmpr = 1;
  EXPECT_EQ(doc.DisplayText(), "CEDULA");
  EXPECT_EQ(q->FieldByName("TIP_CONT").DisplayText(), "Indefinido");
  ASSERT_TRUE(q->Locate("COD_EMPL", rtl::Variant(kEmpl2)));
  EXPECT_EQ(q->FieldByName("TIP_CONT").DisplayText(), "Fijo");

  // The handlers by value, on a field of the open list.
  struct Caso {
    const char* valor;
    int16_t pais;
    const char* docu;
    const char* cont;
  } casos[] = {{"N", 1, "NIT", ""},
               {"N", 6, "RUC", ""},
               {"E", 1, "EXTRANJERIA", ""},
               {"T", 1, "TARJETA IDENTIDAD", ""},
               {"S", 1, "", "SENA"},
               {"I", 6, "", "Indefinido"},
               {"", 1, "", ""}};
  // The two handlers depend on the value of the field they receive, not on its name. Any text
  // field can carry the test values; the edit is cancelled at the end of each round, so the row
  // keeps its stored data.
  data::TField& libre = q->FieldByName("FOR_PAGO");  // any text field of the row
  for (const Caso& c : casos) {
    gSmPaisEmpr = c.pais;
    q->Edit();
    libre.SetAsString(c.valor);
    std::string texto = "?";
    dm->QryEmpleadotip_docuGetText(&libre, texto, true);
    EXPECT_EQ(texto, c.docu) << c.valor;
    // The assignment inside the argument puts the marker "?" back before the second call. Without
    // it, a handler that wrote nothing would leave the first handler's text in place and could
    // look correct.
    dm->QryEmpleadotip_contGetText(&libre, texto = "?", true);
    EXPECT_EQ(texto, c.cont) << c.valor;
    q->Cancel();
  }
  gSmPaisEmpr = 1;
}

TEST_F(DZudaverTest, LosCamposCalculadosDelEmpleado) {
  AbrirEmpleados();
  data::TDataSet* q = dm->QryEmpleado;
  ASSERT_TRUE(q->Locate("COD_EMPL", rtl::Variant(kEmpl1)));
  EXPECT_EQ(q->FieldByName("DtfNmbTipo").AsString(), "Indefinido");
  EXPECT_EQ(q->FieldByName("DtfNmbActi").AsString(), "Retirado");
  EXPECT_EQ(q->FieldByName("DtfNombMdeja").AsString(), "RENUNCIA VOLUNTARIA");
  EXPECT_EQ(q->FieldByName("DtfNmbEsca").AsString(), "RETIRADO DEL CARGO");
  EXPECT_EQ(q->FieldByName("DtfNombCargo").AsString(), "ANALISTA CONTABLE");
  EXPECT_EQ(q->FieldByName("DtfFecInic").AsDateTime().Val, rtl::EncodeDate(2022, 3, 1).Val);
  // Employer substitution: the grid's start date is the seniority date.
  ASSERT_TRUE(q->Locate("COD_EMPL", rtl::Variant(kEmpl2)));
  // The calculated field says "Tiempo Fijo" while the display text of TIP_CONT says "Fijo" for the
  // same contract. They are two separate wordings, and changing one to match the other breaks a
  // test.
  EXPECT_EQ(q->FieldByName("DtfNmbTipo").AsString(), "Tiempo Fijo");
  EXPECT_EQ(q->FieldByName("DtfFecInic").AsDateTime().Val, rtl::EncodeDate(2015, 2, 1).Val);
  // The related position's name replaces the position's when the option is on.
  dm->gBoUtlCarRela = true;
  // The option is set while another employee is current, and then the row is located again.
  // Calculated fields are worked out when a row is read, so this move is what brings the related
  // position's name in.
  ASSERT_TRUE(q->Locate("COD_EMPL", rtl::Variant(kEmpl1)));
  EXPECT_EQ(q->FieldByName("DtfNombCargo").AsString(), "ANALISTA CONTABLE SENIOR");
  dm->gBoUtlCarRela = false;
}

TEST_F(DZudaverTest, SueldoYConceptosFijosDelEmpleadoActual) {
  AbrirEmpleados();
  ASSERT_TRUE(dm->QryEmpleado->Locate("COD_EMPL", rtl::Variant(kEmpl1)));
  dm->QrySueldo->Open();  // bound by name before opening
  ASSERT_EQ(dm->QrySueldo->RecordCount(), 4);
  dm->QrySueldo->First();
  EXPECT_EQ(dm->QrySueldo->FieldByName("NOM_CONC").AsString(), "SUELDO BASICO");
  EXPECT_EQ(dm->QrySueldo->FieldByName("VAL_CONC").AsFloat(), 3200000.0);
  dm->QrySueldo->Next();
  EXPECT_EQ(dm->QrySueldo->FieldByName("IND_CONC").AsInteger(), 1);
  EXPECT_EQ(dm->QrySueldo->FieldByName("VAL_CONC").AsFloat(), 150000.0);
}

TEST_F(DZudaverTest, TextoDelTipoDeLiquidacionDelRegistro) {
  struct Caso {
    int rmt;
    const char* tipo;
    const char* texto;
  } casos[] = {{1, "D", "Definitiva"}, {2, "F", "Fin de año"}, {3, "P", "Parcial"}, {4, "C", ""}};
  for (const Caso& c : casos)
    Insertar("NM_CESAN", {{"cod_empr", int16_t{1}},
                          {"rmt_cesa", 800 + c.rmt},
                          {"cod_empl", 777.0},
                          {"nro_cont", "T-1"},
                          {"fec_cesa", dm->Contexto.FecCorte},
                          {"tip_cesa", c.tipo}});
  // The partial type has to be set and the movement list rebuilt first, because that step writes
  // the register query's text. The definitive text keeps only types S, D and R and would drop the
  // F, P and C rows; the partial text has no such condition.
  gChTipoCesa = 'P';
  dm->ReConsultarQryPreno();
  // The four values are bound by position: company, employee, contract and payment date. The rows
  // were stored with dm->Contexto.FecCorte and are searched with gDtFecCorte, so finding four of
  // them also shows that both give the same date.
  DtmGnLibre->ReConsultar(dm->QryRegLiqu,
                          {rtl::Variant(int16_t{1}), rtl::Variant(777.0), rtl::Variant("T-1"),
                           rtl::Variant(gDtFecCorte)},
                          true);
  ASSERT_EQ(dm->QryRegLiqu->RecordCount(), 4);
  dm->QryRegLiqu->First();
  // The rows are compared in table order, which holds while the query returns them by their
  // numbers 801 to 804. Type C has no text and must display as empty.
  for (const Caso& c : casos) {
    EXPECT_EQ(dm->QryRegLiqu->FieldByName("tip_cesa").DisplayText(), c.texto) << c.tipo;
    dm->QryRegLiqu->Next();
  }
}

// ------------------------------------------------------------------ payroll period

TEST_F(DZudaverTest, ElPeriodoContieneLaFechaDePago) {
  struct Caso {
    int16_t pare;
    rtl::TDateTime pago, desde, hasta;
  } casos[] = {
      {1, rtl::EncodeDate(2026, 11, 30), rtl::EncodeDate(2026, 11, 1),
       rtl::EncodeDate(2026, 11, 30)},
      {2, rtl::EncodeDate(2026, 11, 30), rtl::EncodeDate(2026, 11, 16),
       rtl::EncodeDate(2026, 11, 30)},
      {2, rtl::EncodeDate(2026, 11, 15), rtl::EncodeDate(2026, 11, 1),
       rtl::EncodeDate(2026, 11, 15)},
  };
  for (const Caso& c : casos) {
    gDtFecCorte = c.pago;
    rtl::TDateTime ini = 0, fin = 0;
    // The payment date is not an argument; it is taken from gDtFecCorte. Both ends of a period
    // belong to it: for code 2, the 15th gives 1 to 15 November and the 30th gives 16 to 30
    // November.
    dm->CalcularFechasPeriodo(c.pare, ini, fin);
    EXPECT_EQ(ini.Val, c.desde.Val) << c.pare;
    EXPECT_EQ(fin.Val, c.hasta.Val) << c.pare;
  }
  // No period: both keep their values.
  rtl::TDateTime ini = 7, fin = 8;
  // Code 9 matches no period, and the two outputs are left untouched rather than set to zero. A
  // caller must give them a sensible value before the call; 7 and 8 make any write visible.
  dm->CalcularFechasPeriodo(9, ini, fin);
  EXPECT_EQ(ini.Val, 7);
  EXPECT_EQ(fin.Val, 8);
}

// ------------------------------------------------------------------ movement list

TEST_F(DZudaverTest, SinConceptosDeCesantiaNiInteresesNoHayLista) {
  dm->ReConsultarQryPreno();
  const std::string anterior = dm->QryPrenoIngYEgr->CommandText();
  AbrirEmpresa(3);  // no concept parameters
  // The check comes before any change to the list, so after the error the earlier text is still
  // there and the dataset is still open.
  EXPECT_EQ(MensajeDe([&] { dm->ReConsultarQryPreno(); }),
            "No Existe Código de Conceptos e Intereses Asociados");
  EXPECT_EQ(dm->QryPrenoIngYEgr->CommandText(), anterior);
  EXPECT_TRUE(dm->QryPrenoIngYEgr->Active());
  // The severance concept alone is enough.
  Insertar("NM_PARCO",
           {{"cod_empr", int16_t{3}}, {"cod_cesa", int16_t{30}}, {"cod_intc", int16_t{0}}});
  // The company is opened again so that the concept parameters just inserted are read; its
  // datasets were loaded before that row existed.
  AbrirEmpresa(3);
  dm->ReConsultarQryPreno();
  EXPECT_TRUE(dm->QryPrenoIngYEgr->Active());
  EXPECT_EQ(dm->QryPrenoIngYEgr->RecordCount(), 0);  // company 3 has paid nobody
}

TEST_F(DZudaverTest, ListaDeMovimientosDeLaLiquidacionDefinitiva) {
  dm->ReConsultarQryPreno();
  hostpkg::SClientDataSet* q = dm->QryPrenoIngYEgr;
  std::set<Clave> claves;
  bool congeladas = false, conceptoExcluido = false;
  // Starts below any employee code. Equal neighbours are allowed because one employee has several
  // movement rows.
  double anterior = -1;
  for (q->First(); !q->Eof(); q->Next()) {
    const double e = q->FieldByName("COD_EMPL").AsFloat();
    EXPECT_GE(e, anterior);
    anterior = e;
    claves.insert({e, q->FieldByName("NRO_CONT").AsString()});
    const int conc = q->FieldByName("COD_CONC").AsInteger();
    if (conc == 34) congeladas = true;
    if (conc == 3) conceptoExcluido = true;  // IND_PRO8 'S'
  }
  EXPECT_EQ(claves,
            (std::set<Clave>{
                {kEmpl1, "C-001"}, {kEmpl2, "C-002"}, {kEmpl3, "C-004"}, {kEmpl5, "C-006"}}));
  EXPECT_TRUE(congeladas);
  EXPECT_FALSE(conceptoExcluido);
  // Every value is a parameter, bound by position.
  const std::string sql = q->CommandText();
  EXPECT_THAT(sql, HasSubstr("A.TIP_NOMI IN (:P_TIP_NOMI1)"));
  EXPECT_THAT(sql, Not(HasSubstr("'D'")));
  EXPECT_EQ(dm->QryPrenoIngYEgr->Params().ParamByName("P_TIP_NOMI1").AsString(), "D");
  EXPECT_EQ(dm->QryPrenoIngYEgr->Params().ParamByName("P_FEC_FINA").AsDateTime().Val,
            gDtPerFin->Val);
  // The register query got its definitive text, not opened.
  EXPECT_FALSE(dm->QryRegLiqu->Active());
  EXPECT_THAT(dm->QryRegLiqu->CommandText(), HasSubstr("TIP_CESA IN ('S', 'D', 'R')"));
  EXPECT_EQ(dm->QryRegLiqu->Params().Count(), 4u);
}

TEST_F(DZudaverTest, NumeroDeReliquidacion) {
  // The number selects the source. With -1 the novelties are part of the list, with 0 they are
  // left out, and from 1 upwards they are also left out and the observation must name that
  // reliquidation.
  struct Caso {
    int16_t reli;
    rtl::TDateTime desde, hasta;
    bool novedades;
    bool observacion;
    size_t filas;  // 0: not checked
  } casos[] = {
      {-1, rtl::EncodeDate(2026, 11, 1), rtl::EncodeDate(2026, 11, 30), true, false, 0},
      {0, rtl::EncodeDate(2026, 11, 1), rtl::EncodeDate(2026, 11, 30), false, false, 0},
      // C-002's reliquidation of 15 December: vacation, bonus, severance and interest
      {1, rtl::EncodeDate(2026, 12, 1), rtl::EncodeDate(2026, 12, 31), false, true, 4},
      {5, rtl::EncodeDate(2026, 12, 1), rtl::EncodeDate(2026, 12, 31), false, true, 0},
  };
  for (const Caso& c : casos) {
    dm->gSmNroReli = c.reli;
    gDtPerIni = c.desde;
    gDtPerFin = c.hasta;
    dm->ReConsultarQryPreno();
    const std::string sql = dm->QryPrenoIngYEgr->CommandText();
    EXPECT_EQ(sql.find("NM_NOVED") != std::string::npos, c.novedades) << c.reli;
    EXPECT_EQ(sql.find(":P_OBS_ERVA") != std::string::npos, c.observacion) << c.reli;
    if (c.observacion) {
      // The doubled percent signs are literal and the number takes two digits, so 1 gives
      // %RELIQUIDACION DEFINITIVA 01%, a pattern that finds the phrase anywhere in the
      // observation.
      EXPECT_EQ(dm->QryPrenoIngYEgr->Params().ParamByName("P_OBS_ERVA").AsString(),
                rtl::Format("%%RELIQUIDACION DEFINITIVA %.2d%%", c.reli));
    }
    if (c.filas) {
      EXPECT_EQ(static_cast<size_t>(dm->QryPrenoIngYEgr->RecordCount()), c.filas);
      EXPECT_THAT(Claves(dm->QryPrenoIngYEgr),
                  ElementsAre(Clave{kEmpl2, "C-002"}, Clave{kEmpl2, "C-002"},
                              Clave{kEmpl2, "C-002"}, Clave{kEmpl2, "C-002"}));
    }
    // A count of 0 in the table means "not checked", so the case that really expects no rows needs
    // its own test here.
    if (c.reli == 5) {
      EXPECT_TRUE(dm->QryPrenoIngYEgr->IsEmpty());
    }
  }
}

TEST_F(DZudaverTest, LiquidacionParcialAbreLaListaVaciaConSusColumnas) {
  gChTipoCesa = 'P';
  dm->ReConsultarQryPreno();
  EXPECT_TRUE(dm->QryPrenoIngYEgr->Active());
  EXPECT_TRUE(dm->QryPrenoIngYEgr->IsEmpty());
  for (const char* c : {"COD_EMPL", "NRO_CONT", "TIP_CONC", "NOM_CONC", "VAL_ACUM", "CAN_ACUM",
                        "COD_CONC", "FEC_FINA"})
    EXPECT_NE(dm->QryPrenoIngYEgr->FindField(c), nullptr) << c;
  EXPECT_THAT(dm->QryRegLiqu->CommandText(), Not(HasSubstr("TIP_CESA IN")));
}

// ------------------------------------------------------------------ employee filter

TEST_F(DZudaverTest, ElFiltroDejaLosEmpleadosConMovimientosDeLaFechaDePago) {
  AbrirEmpleados();
  // A closed movement list gives a plain false, whereas an open list without matches raises an
  // error. Callers have to handle both outcomes.
  EXPECT_FALSE(dm->FiltQryEmpleado());  // movement list closed
  dm->ReConsultarQryPreno();
  dm->QryPrenoIngYEgr->SetFilter("COD_EMPL > 0");
  ASSERT_TRUE(dm->FiltQryEmpleado());
  EXPECT_THAT(Claves(dm->QryEmpleado), ElementsAre(Clave{kEmpl2, "C-002"}, Clave{kEmpl3, "C-004"},
                                                   Clave{kEmpl1, "C-001"}, Clave{kEmpl5, "C-006"}));
  EXPECT_THAT(dm->QryEmpleado->Filter(), HasSubstr("(cod_empl > 0) AND ("));
  EXPECT_THAT(dm->QryEmpleado->Filter(),
              HasSubstr("(COD_EMPL = 1010123456 AND NRO_CONT = 'C-001')"));
}

TEST_F(DZudaverTest, UnMovimientoAOtraHoraDelDiaDePagoCuenta) {
  // A date-time holds the day in its whole part and the hour in its fraction, so 10:30 is not
  // equal to the bare date. The match must be made on the day, which adds C-005 to the four
  // contracts already paid and gives 5.
  Insertar("NM_NOVED", {{"COD_EMPR", int16_t{1}},
                        {"COD_EMPL", kEmpl4},
                        {"NRO_CONT", "C-005"},
                        {"COD_CONC", int16_t{34}},
                        {"FEC_PAGO", rtl::EncodeDateTime(2026, 11, 30, 10, 30, 0, 0)},
                        {"VAL_CUOT", 100.0},
                        {"CAN_NOVE", 1.0}});
  AbrirEmpleados();
  dm->ReConsultarQryPreno();
  ASSERT_TRUE(dm->FiltQryEmpleado());
  EXPECT_TRUE(dm->QryEmpleado->Locate("COD_EMPL", rtl::Variant(kEmpl4)));
  EXPECT_EQ(dm->QryEmpleado->RecordCount(), 5);
}

TEST_F(DZudaverTest, SinMovimientosDelDiaElFiltroFallaYSeRestaura) {
  AbrirEmpleados();
  dm->ReConsultarQryPreno();
  // The date moves back one day after the list was built. The list still holds rows of the 30th,
  // so the filter fails for lack of matches and not for lack of data.
  gDtFecCorte = rtl::EncodeDate(2026, 11, 29);
  EXPECT_EQ(MensajeDe([&] { dm->FiltQryEmpleado(); }),
            "No se hallaron registros para reportar en este periodo.");
  EXPECT_EQ(dm->QryEmpleado->Filter(), dm->gStFiltQryEmpleado);
  // The company's eight employee-contracts: C-001 to C-008 (79876543 holds C-003 and C-004).
  EXPECT_EQ(dm->QryEmpleado->RecordCount(), 8);

  // Movements on the date, but none of their employees in the list.
  gDtFecCorte = rtl::EncodeDate(2026, 11, 30);
  AbrirEmpleados("SQLA.COD_EMPL = 1023456789)");
  EXPECT_EQ(MensajeDe([&] { dm->FiltQryEmpleado(); }),
            "No se hallaron registros para reportar en este periodo.");
  EXPECT_EQ(dm->QryEmpleado->Filter(), dm->gStFiltQryEmpleado);
  EXPECT_EQ(dm->QryEmpleado->RecordCount(), 1);
}

// ------------------------------------------------------------------ print list

TEST_F(DZudaverTest, LaListaDeImpresionNumeraLosEmpleadosConDatos) {
  // The employee filter is not applied before the copy: the eight contracts are walked and the
  // copy itself leaves out those without movements.
  AbrirEmpleados();
  dm->ReConsultarQryPreno();
  dm->CopiarEmpleadosTemporal();
  data::TDataSet* l = dm->QryLocal;
  EXPECT_THAT(Claves(l), ElementsAre(Clave{kEmpl2, "C-002"}, Clave{kEmpl3, "C-004"},
                                     Clave{kEmpl1, "C-001"}, Clave{kEmpl5, "C-006"}));
  int n = 0;
  // Numbers start at 0 and have no gaps, so skipped employees do not use one up.
  for (l->First(); !l->Eof(); l->Next()) EXPECT_EQ(l->FieldByName("RMT_EMPL").AsInteger(), n++);
  // Names longer than 25 characters are cut; the list follows the print list.
  ASSERT_TRUE(l->Locate("COD_EMPL", rtl::Variant(kEmpl5)));
  EXPECT_EQ(rtl::Length(l->FieldByName("NOM_EMPL").AsString()), 25u);
  // Moving in the print list also moves the employee list to the same contract. That is how the
  // full name stays available although the print list holds 25 characters.
  EXPECT_EQ(dm->QryEmpleado->FieldByName("COD_EMPL").AsFloat(), kEmpl5);
  EXPECT_GT(rtl::Length(dm->QryEmpleado->FieldByName("NOM_EMPL").AsString()), 25u);
}

TEST_F(DZudaverTest, LaCopiaParcialLeeElRegistroDeCadaEmpleado) {
  gChTipoCesa = 'P';
  AbrirEmpleados();
  dm->ReConsultarQryPreno();
  dm->CopiarEmpleadosTemporal();
  std::set<Clave> esperadas;
  {
    // The expected keys are read through a separate connection straight from the register table,
    // so the result does not depend on the query being tested.
    appserver::Database db(base_);
    data::RowSet rs = appserver::RunQuery(
        db,
        "SELECT DISTINCT COD_EMPL, NRO_CONT FROM NM_CESAN WHERE COD_EMPR = 1 AND FEC_CESA = "
        "'2026-11-30'",
        {}, true, "prueba");
    for (const auto& fila : rs.Rows) esperadas.insert({fila[0].AsDouble(), fila[1].AsString()});
  }
  ASSERT_FALSE(esperadas.empty());
  auto copiadas = Claves(dm->QryLocal);
  EXPECT_EQ(std::set<Clave>(copiadas.begin(), copiadas.end()), esperadas);
}

TEST_F(DZudaverTest, CancelarLaCopiaDejaLoCopiado) {
  AbrirEmpleados();
  dm->ReConsultarQryPreno();
  auto* proceso = new TqsProcesoLocal(forma);
  dm->gqsProcesoLocal = proceso;
  // The cancellation is requested while the third row is being saved. That row stays, a fourth is
  // never written, and the numbering ends at 2.
  dm->QryLocal->AfterPost = [&](data::TDataSet* ds) {
    if (ds->RecordCount() == 3) proceso->SolicitarCancelacion();
  };
  proceso->OnProcesar = [&](rtl::TComponent*) { dm->CopiarEmpleadosTemporal(); };
  proceso->Init().Procesar();
  EXPECT_EQ(dm->QryLocal->RecordCount(), 3);
  dm->QryLocal->Last();
  EXPECT_EQ(dm->QryLocal->FieldByName("RMT_EMPL").AsInteger(), 2);
  dm->gqsProcesoLocal = nullptr;
}

TEST_F(DZudaverTest, UnFalloDeLaCopiaLlevaSuPrefijo) {
  gChTipoCesa = 'P';
  AbrirEmpleados();
  // The text is replaced after the list is open and the movement list is not rebuilt, because
  // rebuilding would write the register query again. In a partial copy this query runs for the
  // employees, so the missing table makes the copy fail midway.
  dm->QryRegLiqu->SetCommandText("SELECT * FROM NM_NO_EXISTE WHERE COD_EMPR = :P_COD_EMPR");
  const std::string m = MensajeDe([&] { dm->CopiarEmpleadosTemporal(); });
  // Searching backwards from position 0 can match only at the start, so this is a "begins with"
  // check. The next one asks for something after the prefix, which is the underlying error.
  EXPECT_EQ(m.rfind("Error al Inicializar Datos.\r", 0), 0u) << m;
  EXPECT_GT(m.size(), std::string("Error al Inicializar Datos.\r").size());
}

// ------------------------------------------------------------------ computations without the form

// One employee's whole settlement from the data module's datasets, the options as a value and
// the run's context: behind the data module stands the host's base form, not the module's main
// form, so nothing here can be read from the settlement options' controls.
TEST_F(DZudaverTest, LaLiquidacionDeUnEmpleadoSeCalculaConSusDatosSinLaFormaPrincipal) {
  ASSERT_EQ(FrmZudaver, nullptr);
  // The run's context: a definitive settlement paid on 2026-11-30, November's period.
  gSmTipoReporte = 0;
  gChTipoCesa = 'D';
  gStTipoNomi = "'D'";
  gDtFecCorte = rtl::EncodeDate(2026, 11, 30);
  gDtPerIni = rtl::EncodeDate(2026, 11, 1);
  gDtPerFin = rtl::EncodeDate(2026, 11, 30);
  dm->gSmNroReli = -1;
  TOpcionesLiquidacion opciones;
  opciones.Definitiva = true;
  opciones.ReglaDias = "Comerciales";
  opciones.ImprimeBases = true;
  opciones.VacacionesDefinitivas = true;
  opciones.Conexion = forma->DCOMCnction;

  AbrirEmpleados();
  dm->ReConsultarQryPreno();
  // The computations that follow work on the current row of the employee list, so the contract has
  // to be located before the first of them.
  ASSERT_TRUE(dm->QryEmpleado->Locate("COD_EMPL;NRO_CONT", rtl::VarArrayOf({kEmpl3, "C-004"})));

  // C-004 from 2024-07-01 to the payment date 2026-11-30 under 30/360: 2 x 360 + 4 x 30 + 30
  // = 870 days, none missed.
  const TVDiasTRab dias = dm->ObtenerDiasTrab(opciones);
  EXPECT_EQ(dias.EnEmpresa, 870);
  EXPECT_DOUBLE_EQ(static_cast<double>(dias.NoTrabaja), 0.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(dias.Trabajado), 870.0);

  // The demo's register row 9 (D, 2026-01-01 to 2026-11-30, 330 days on 5,800,000): severance
  // 5,800,000 x 330 / 360 = 5,316,667, the year's only row, so no advance and all of it to pay;
  // interest 5,316,667 x 330 x 12% / 360 = 584,833.
  const TVCesanLide ces = dm->ObtenerCesanlide(opciones);
  EXPECT_EQ(ces.BaseLiquid, "$ 5,800,000.00");
  EXPECT_EQ(ces.DiasTRabaj, "330");
  // Amounts are rounded to whole units before they are formatted: 5,316,666.67 becomes
  // 5,316,667.00. The interest starts from the rounded severance, 5,316,667 x 0.11 = 584,833.37,
  // and is shown as 584,833.00.
  EXPECT_EQ(ces.VCCesanCau, "$ 5,316,667.00");
  EXPECT_EQ(ces.VCAnticipC, "$ 0.00");
  EXPECT_EQ(ces.VCCesaAPag, "$ 5,316,667.00");
  EXPECT_EQ(ces.VIInterCau, "$ 584,833.00");
  EXPECT_EQ(ces.VIInteAPag, "$ 584,833.00");
  EXPECT_TRUE(dm->gBoVisible);  // a definitive settlement shows its accruals

  // Bases: the salary row's stored base 5,800,000; vacation (COD_VACR 10, 21.25 days on
  // 5,800,000) and bonus (150 days on 5,800,000) on the salary alone: nothing variable.
  const TVBaseLide bases = dm->ObtenerBaseslide(opciones);
  EXPECT_TRUE(bases.MostrBases);
  EXPECT_DOUBLE_EQ(static_cast<double>(bases.Vacaciones), 5800000.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(bases.SueldoBasi), 5800000.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(bases.SueldoVari), 0.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(bases.Primas), 5800000.0);

  // Accruals: salary 5,800,000 + vacation 4,108,333 + bonus 2,416,667 + severance 5,316,667 +
  // interest 584,833 + indemnity 5,800,000 (history) + frozen severance 4,500,000 (novelty) =
  // 28,526,500. Deductions: health and pension 4% of 5,800,000 = 232,000 each, solidarity fund
  // 58,000 and withholding 412,000 = 934,000.
  auto suma = [](hostpkg::SClientDataSet* q) {
    double s = 0;
    for (q->First(); !q->Eof(); q->Next()) s += q->FieldByName("val_acum").AsFloat();
    return s;
  };
  ASSERT_TRUE(dm->ObtenerDevenlide());
  // The vacation in this sum is 5,800,000 x 21.25 / 30 = 4,108,333 and the bonus 5,800,000 x 150 /
  // 360 = 2,416,667, both rounded. The tolerance of half a cent covers floating-point error, not a
  // different rounding.
  EXPECT_NEAR(suma(dm->QryDeven), 28526500.0, 0.005);
  ASSERT_TRUE(dm->ObtenerDeduclide());
  EXPECT_NEAR(suma(dm->QryDeduc), 934000.0, 0.005);

  // Net: 28,526,500 - 934,000 = 27,592,500; not consigned, so the cheque line.
  const TVFinallide fin = dm->ObtenerFinallide(opciones);
  EXPECT_EQ(fin.NetoAPag, "$ 27,592,500.00");
  EXPECT_EQ(fin.LineCheq, zudaver::LineaCheque());

  // Without a connection in the options the worked days cannot be asked for.
  opciones.Conexion = nullptr;
  // The worked days come from the application server through the connection in the options. A null
  // one must end in this message, not in an attempt to use it.
  EXPECT_EQ(MensajeDe([&] { dm->ObtenerDiasTrab(opciones); }),
            "No hay conexión con el servidor de aplicaciones para los días trabajados");
}

}  // namespace
}  // namespace dzudaver_test
