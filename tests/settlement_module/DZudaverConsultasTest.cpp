// Lookups and value helpers of the settlement data module over the demo payroll.
#include <gmock/gmock.h>

#include "tests/platform/rtl/ExpectError.h"
#include "tests/settlement_module/DZudaverTest.h"

namespace dzudaver_test {
namespace {

using rtl::EncodeDate;
using rtl::Variant;
using ::testing::HasSubstr;

class DZudaverConsultasTest : public DZudaverTest {};

// Each lookup takes a code and answers its name, and a code without a row gives an empty text
// instead of an error. Callers therefore cannot tell an unknown code from a blank name.
TEST_F(DZudaverConsultasTest, Nombres) {
  EXPECT_EQ(dm->NombreCcost(20), "PRODUCCION");
  EXPECT_EQ(dm->NombreCcost(99), "");
  // An empty or missing surname leaves no trailing blank.
  EXPECT_EQ(dm->NombreTercero(16789012), "PEDRO");
  EXPECT_EQ(dm->NombreTercero(800229739), "FONDO DE CESANTIAS HORIZONTE DEL SUR");
  EXPECT_EQ(dm->NombreTercero(1), "");
  EXPECT_EQ(dm->NombreEstadoCargo("RET"), "RETIRADO DEL CARGO");
  EXPECT_EQ(dm->NombreEstadoCargo("XXX"), "");
  EXPECT_EQ(dm->CargoRelacionado("CR-ANA"), "ANALISTA CONTABLE SENIOR");
  EXPECT_EQ(dm->CargoRelacionado("NADA"), "");
}

TEST_F(DZudaverConsultasTest, CargoRelacionadoNoRepiteLaConsulta) {
  ASSERT_EQ(dm->CargoRelacionado("CR-OPE"), "OPERARIO CALIFICADO DE PLANTA");
  // A changed row on the server is not seen while the same code is asked again.
  {
    // The change goes through a connection of its own, in a block that closes it before the next
    // lookup, so the data module gets no notice of it.
    appserver::Database db(base_);
    appserver::RunCommand(db, "UPDATE NM_CAREL SET NOM_CARE = 'OTRO' WHERE COD_CARE = 'CR-OPE'",
                          {});
  }
  EXPECT_EQ(dm->CargoRelacionado("CR-OPE"), "OPERARIO CALIFICADO DE PLANTA");
  // Asking for a different code displaces the remembered one. The next request for CR-OPE then has
  // to query again and finds OTRO, which shows that the memory covers just the code asked last.
  dm->CargoRelacionado("CR-ANA");
  EXPECT_EQ(dm->CargoRelacionado("CR-OPE"), "OTRO");
}

TEST_F(DZudaverConsultasTest, RegistroYBases) {
  // Two rows of the same employee-contract that differ in RMT_CESA alone, 91 and 97. The maximum
  // must be 97, and contract K-2, which has no rows, must give 0 and not a null or an error.
  Insertar("NM_CESAN", {{"cod_empr", int16_t{1}},
                        {"rmt_cesa", 91},
                        {"cod_empl", 123.0},
                        {"nro_cont", "K-1"},
                        {"fec_cesa", EncodeDate(2026, 11, 30)}});
  Insertar("NM_CESAN", {{"cod_empr", int16_t{1}},
                        {"rmt_cesa", 97},
                        {"cod_empl", 123.0},
                        {"nro_cont", "K-1"},
                        {"fec_cesa", EncodeDate(2026, 11, 30)}});
  EXPECT_EQ(dm->MaximoRmtCesa(123, "K-1"), 97);
  EXPECT_EQ(dm->MaximoRmtCesa(123, "K-2"), 0);

  Insertar("NM_BASES", {{"COD_EMPR", int16_t{1}},
                        {"COD_EMPL", 123.0},
                        {"NRO_CONT", "K-1"},
                        {"FEC_LIQU", EncodeDate(2026, 11, 30)},
                        {"COD_CONC", int16_t{10}},
                        {"PRO_CESO", "V"},
                        {"VAL_BASE", 2500000.0}});
  EXPECT_DOUBLE_EQ(
      static_cast<double>(dm->calculaValBase(123, "K-1", "V", EncodeDate(2026, 11, 30), 10)),
      2500000.0);
  // Everything but the process letter matches the row inserted above, so the 0 shows that PRO_CESO
  // takes part in the search and that a missing base counts as zero.
  EXPECT_EQ(dm->calculaValBase(123, "K-1", "P", EncodeDate(2026, 11, 30), 10), 0);
}

// Splits a count of days by the 360-day year. For example, 400 is one year of 360 with 40 left,
// which is one month of 30 and 10 days. With 359.9 the fraction is dropped, not rounded: 359 is 11
// months of 30 and 29 days, where rounding up would give a full year.
TEST(AnoMesDia, AnosDe360YMesesDe30) {
  struct Caso {
    long double dias;
    int32_t anos, meses, d;
  } casos[] = {{0, 0, 0, 0},   {360, 1, 0, 0},  {389, 1, 0, 29},
               {390, 1, 1, 0}, {400, 1, 1, 10}, {359.9L, 0, 11, 29}};
  for (const Caso& c : casos) {
    // Starting from -9, a value no case expects, shows that AnoMesDia writes all three outputs,
    // the zeros included.
    int32_t a = -9, m = -9, d = -9;
    TDtmZudaver::AnoMesDia(c.dias, a, m, d);
    EXPECT_EQ(a, c.anos) << static_cast<double>(c.dias);
    EXPECT_EQ(m, c.meses) << static_cast<double>(c.dias);
    EXPECT_EQ(d, c.d) << static_cast<double>(c.dias);
  }
}

TEST_F(DZudaverConsultasTest, ValorDeConceptoSumaLaPrimeraFilaDeCadaNomina) {
  // Current run only: salary of the first employee.
  const TValorConcepto sueldo = dm->ValorDeConcepto(kEmpl1, "C-001", 1);
  EXPECT_GT(sueldo.Valor, 0);
  // This compares with the row the call left current in QryNmConce, so it has to stay ahead of the
  // next ValorDeConcepto. The result carries the name already trimmed.
  EXPECT_EQ(sueldo.Nombre, rtl::Trim(dm->QryNmConce->FieldByName("NOM_CONC").AsString()));
  EXPECT_FALSE(sueldo.Nombre.empty());
  EXPECT_EQ(sueldo.FecAcum.Val, EncodeDate(2026, 11, 30).Val);
  EXPECT_EQ(static_cast<double>(sueldo.Cantidad), 30.0);

  // History only: the indemnity of an earlier definitive run; date and quantity from history.
  const TValorConcepto indemnizacion = dm->ValorDeConcepto(kEmpl3, "C-004", 33);
  EXPECT_DOUBLE_EQ(static_cast<double>(indemnizacion.Valor), 5800000.0);
  EXPECT_EQ(static_cast<double>(indemnizacion.Cantidad), 30.0);

  // Neither: 0, an empty name and an empty row's date and quantity; the earlier result keeps
  // its own values.
  const TValorConcepto ninguno = dm->ValorDeConcepto(kEmpl3, "C-004", 777);
  EXPECT_EQ(ninguno.Valor, 0);
  EXPECT_EQ(ninguno.Nombre, "");
  EXPECT_EQ(ninguno.FecAcum.Val, 0);
  EXPECT_EQ(ninguno.Cantidad, 0);
  EXPECT_EQ(sueldo.FecAcum.Val, EncodeDate(2026, 11, 30).Val);
}

TEST_F(DZudaverConsultasTest, ValConceptoYBaseEspecial) {
  // Adds one movement of employee 555, contract Z, to the table named: NM_ACUMU for history or
  // NM_PRENO for the current run. The exact totals below hold only while these rows are all that
  // this employee has, so a new call changes the sums of the checks after it.
  auto mov = [&](const char* tabla, int16_t conc, const char* nomi, rtl::TDateTime fecha,
                 double valor) {
    Insertar(tabla, {{"COD_EMPR", int16_t{1}},
                     {"COD_EMPL", 555.0},
                     {"NRO_CONT", "Z"},
                     {"COD_CONC", conc},
                     {"TIP_NOMI", nomi},
                     {"FEC_ACUM", fecha},
                     {"VAL_ACUM", valor}});
  };
  mov("NM_ACUMU", 1, "N", EncodeDate(2026, 1, 31), 600);
  mov("NM_ACUMU", 1, "N", EncodeDate(2026, 2, 28), 400);
  mov("NM_ACUMU", 1, "D", EncodeDate(2026, 2, 28), 9000);  // the definitive run is left out
  mov("NM_ACUMU", 1, "N", EncodeDate(2026, 3, 1), 9000);   // outside the period
  const rtl::TDateTime ini = EncodeDate(2026, 1, 31), fin = EncodeDate(2026, 2, 28);
  // Both ends of the period count: 600 on 31 January plus 400 on 28 February make 1000. Either of
  // the 9000 rows slipping in would show at once.
  EXPECT_EQ(static_cast<double>(dm->ValConcepto(1, 555, "Z", ini, fin)), 1000.0);
  mov("NM_PRENO", 1, "N", EncodeDate(2026, 2, 15), 50);
  // The current run is added to the history for the same period: 1000 + 50.
  EXPECT_EQ(static_cast<double>(dm->ValConcepto(1, 555, "Z", ini, fin)), 1050.0);
  EXPECT_EQ(dm->ValConcepto(2, 555, "Z", ini, fin), 0);

  // A prototype with one accrual worth 1000 at 50 % and one deduction worth 200 at 100 %.
  mov("NM_ACUMU", 41, "N", EncodeDate(2026, 2, 28), 200);
  // NM_TPROT holds the prototype itself and NM_PROTO one line for each concept, with the
  // percentage in POR_PROM that weighs the concept's total.
  Insertar("NM_TPROT", {{"COD_EMPR", int16_t{1}}, {"COD_PROT", int16_t{9}}, {"NOM_PROT", "P"}});
  Insertar("NM_PROTO", {{"COD_EMPR", int16_t{1}},
                        {"COD_PROT", int16_t{9}},
                        {"COD_CONC", int16_t{1}},
                        {"POR_PROM", 50.0}});
  Insertar("NM_PROTO", {{"COD_EMPR", int16_t{1}},
                        {"COD_PROT", int16_t{9}},
                        {"COD_CONC", int16_t{41}},
                        {"POR_PROM", 100.0}});
  const rtl::TDateTime hasta = EncodeDate(2026, 2, 28);
  // Concept 1 over [2026-01-31, 2026-02-28]: 1000 from history (the NM_PRENO 50 taken out).
  {
    appserver::Database db(base_);
    appserver::RunCommand(db, "DELETE FROM NM_PRENO WHERE COD_EMPL = 555", {});
  }
  // Accruals add and deductions subtract after weighing: 1000 x 50 % = 500, less 200 x 100 % =
  // 200, leaves 300. With the 50 of NM_PRENO still counted in concept 1 the result would be 325.
  // Prototype 8, which has no lines here, gives 0.
  EXPECT_EQ(static_cast<double>(dm->NmCalBaseEspecial(9, 555, "Z", ini, hasta)), 300.0);
  EXPECT_EQ(dm->NmCalBaseEspecial(8, 555, "Z", ini, hasta), 0);
}

TEST_F(DZudaverConsultasTest, ConsignacionSegunCuentaBancaria) {
  AbrirEmpleados();
  struct Caso {
    double empl;
    const char* cont;
    bool banco;
  } casos[] = {{kEmpl1, "C-001", true}, {kEmpl2, "C-002", false}};
  for (const Caso& c : casos) {
    // VerificConsignac takes no arguments and answers for the current row of QryEmpleado, so the
    // row must be placed first. The search uses the contract too, because one employee can appear
    // with several, and the ASSERT stops the test from judging the row of the previous case.
    ASSERT_TRUE(dm->QryEmpleado->Locate("COD_EMPL;NRO_CONT",
                                        rtl::VarArrayOf({Variant(c.empl), Variant(c.cont)})));
    EXPECT_EQ(dm->VerificConsignac(), c.banco) << c.cont;
  }
}

TEST_F(DZudaverConsultasTest, BuscarUnValor) {
  EXPECT_EQ(dm->Buscar("SELECT NOM_CCOS FROM GN_CCOST WHERE COD_EMPR = :E AND COD_CCOS = :C",
                       {Variant(int16_t{1}), Variant(30)})
                .AsString(),
            "VENTAS");
  // No row found gives a null Variant, so callers test IsNull before converting the value.
  EXPECT_TRUE(dm->Buscar("SELECT NOM_CCOS FROM GN_CCOST WHERE COD_EMPR = :E AND COD_CCOS = :C",
                         {Variant(1), Variant(31)})
                  .IsNull());
  // The statement names two parameters and receives one value. Values are matched to parameters by
  // position, so a differing count is refused with this exact message.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>(
                [&] { dm->Buscar("SELECT 1 FROM DUAL WHERE :A = :B", {Variant(1)}); }),
            "El número de parametros es diferente al número de valores");
  // A blank text is bound as null: the comparison with null finds nothing, the null test finds.
  EXPECT_TRUE(dm->Buscar("SELECT 1 FROM DUAL WHERE :A = ' '", {Variant("  ")}).IsNull());
  EXPECT_EQ(dm->Buscar("SELECT 1 FROM DUAL WHERE :A IS NULL", {Variant("  ")}).AsInteger(), 1);
  EXPECT_EQ(dm->Buscar("SELECT :A FROM DUAL", {Variant(2.5)}).AsDouble(), 2.5);
}

TEST_F(DZudaverConsultasTest, TramosDeUnRango) {
  // Tables 7 and 8 hold the same bracket, 1000 to 2000 at 10 %, and differ in INC_LIMI alone. Any
  // difference between their results at 1000 therefore comes from whether the lower limit is
  // included.
  for (auto [rang, limi] : {std::pair{int16_t{7}, "S"}, std::pair{int16_t{8}, "N"}}) {
    Insertar("NM_RANGO",
             {{"COD_EMPR", int16_t{1}}, {"COD_RANG", rang}, {"INC_LIMI", limi}, {"INC_LIMS", "S"}});
    Insertar("NM_DERAN", {{"COD_EMPR", int16_t{1}},
                          {"COD_RANG", rang},
                          {"SEC_RANG", int16_t{1}},
                          {"VAL_INIC", 1000.0},
                          {"VAL_FINA", 2000.0},
                          {"POR_RANG", 10.0}});
  }
  // The difference is the distance from the start of the bracket, plus one when the lower limit is
  // included: 1000 - 1000 + 1 = 1 in table 7, and 1500 - 1000 = 500 in table 8.
  struct Caso {
    int32_t rango;
    long double valor;
    long double porcentaje, inicial, final_, diferencia;
  } casos[] = {
      {7, 1000, 10, 1000, 2000, 1},  // lower bound included: found, difference + 1
      {8, 1000, -1, -1, -1, -5},     // lower bound excluded: not found, difference kept
      {8, 1500, 10, 1000, 2000, 500}, {7, 2500, -1, -1, -1, -5},  // above every bracket
      {99, 1500, -1, -1, -1, -5},                                 // no such bracket table
  };
  for (const Caso& c : casos) {
    // The starting values tell written outputs from untouched ones. When no bracket fits,
    // percentage and limits change from 0 to -1, while the difference keeps the -5 it came in
    // with, so a caller must not read it without checking the percentage.
    long double p = 0, i = 0, f = 0, d = -5;
    dm->Rango(c.rango, c.valor, p, i, f, d);
    EXPECT_EQ(static_cast<double>(p), static_cast<double>(c.porcentaje)) << c.rango;
    EXPECT_EQ(static_cast<double>(i), static_cast<double>(c.inicial));
    EXPECT_EQ(static_cast<double>(f), static_cast<double>(c.final_));
    EXPECT_EQ(static_cast<double>(d), static_cast<double>(c.diferencia)) << c.rango;
  }
}

// The accrual list with one row of the employee-contract, as the accrual routine leaves it.
class FechasDevengadosTest : public DZudaverConsultasTest {
 protected:
  // Leaves QryDeven open on the accrual just inserted, the row FechasDevengados reads. The query
  // is closed before its text changes and opened after the insert so that it sees the new row.
  // Rows from earlier calls in the same test stay in the table, which is why Last is needed to
  // reach the newest one.
  void Devengado(int16_t conc, rtl::TDateTime inic, rtl::TDateTime fina) {
    dm->QryDeven->Close();
    dm->QryDeven->SetCommandText(
        "SELECT COD_EMPL, NRO_CONT, COD_CONC, FEC_INIC, FEC_FINA FROM NM_PRENO WHERE COD_EMPR = "
        ":E AND COD_EMPL = 444 ORDER BY RMT_PREN");
    dm->QryDeven->Params().ParamByName("E").SetAsSmallInt(1);
    Insertar("NM_PRENO", {{"COD_EMPR", int16_t{1}},
                          {"COD_EMPL", 444.0},
                          {"NRO_CONT", "Q"},
                          {"COD_CONC", conc},
                          {"TIP_NOMI", "D"},
                          {"FEC_ACUM", fina},
                          {"FEC_INIC", inic},
                          {"FEC_FINA", fina}});
    dm->QryDeven->Open();
    dm->QryDeven->Last();
  }
};

TEST_F(FechasDevengadosTest, ElConcepto1007EmpiezaElLunesDeSuSemana) {
  struct Caso {
    rtl::TDateTime fina, lunes;
  } casos[] = {
      {EncodeDate(2026, 11, 25), EncodeDate(2026, 11, 23)},  // Wednesday
      {EncodeDate(2026, 11, 23), EncodeDate(2026, 11, 23)},  // Monday
      {EncodeDate(2026, 11, 22), EncodeDate(2026, 11, 23)},  // Sunday: the next day
  };
  for (const Caso& c : casos) {
    // The accrual's own start, 1 November, matches no expected Monday, so Desde has to be derived
    // from the end date. Wednesday the 25th goes back two days to the 23rd. Sunday counts as the
    // first day of its week, so the 22nd moves forward one day, and Desde then falls after Hasta.
    Devengado(1007, EncodeDate(2026, 11, 1), c.fina);
    const TPeriodoDevengado p = dm->FechasDevengados();
    EXPECT_EQ(p.Desde, rtl::DateToStr(c.lunes));
    EXPECT_EQ(p.Hasta, rtl::DateToStr(c.fina));
  }
}

TEST_F(FechasDevengadosTest, LosLibrosDanElPeriodoDelEmpleadoYLaFechaDePago) {
  // Another concept keeps its own dates.
  Devengado(1, EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30));
  TPeriodoDevengado p = dm->FechasDevengados();
  EXPECT_EQ(p.Desde, "01/11/2026");
  EXPECT_EQ(p.Hasta, "30/11/2026");

  // Bonus: the employee-contract's book row of the run's payment date; what the date edit
  // shows meanwhile does not count.
  gDtFecCorte = EncodeDate(2026, 11, 30);
  forma->EdtFecCesan->SetText("29/11/2026");
  Insertar("NM_PRIMA", {{"COD_EMPR", int16_t{1}},
                        {"RMT_PRIM", 901},
                        {"COD_EMPL", 444.0},
                        {"NRO_CONT", "Q"},
                        {"COD_CONC", int16_t{20}},
                        {"TIP_LPRI", "D"},
                        {"FEC_DESD", EncodeDate(2026, 7, 1)},
                        {"FEC_HAST", EncodeDate(2026, 11, 30)},
                        {"FEC_PAGO", EncodeDate(2026, 11, 30)}});
  // The accrual starts on 1 January and the book row on 1 July, so the Desde expected below can
  // come only from NM_PRIMA.
  Devengado(20, EncodeDate(2026, 1, 1), EncodeDate(2026, 11, 30));
  p = dm->FechasDevengados();
  EXPECT_EQ(p.Desde, rtl::DateTimeToStr(EncodeDate(2026, 7, 1)));
  EXPECT_EQ(p.Hasta, rtl::DateTimeToStr(EncodeDate(2026, 11, 30)));

  // No book row for the payment date: empty texts.
  gDtFecCorte = EncodeDate(2026, 11, 29);
  forma->EdtFecCesan->SetText("30/11/2026");
  // The accrual of concept 20 is still the current row; only gDtFecCorte and the edit have swapped
  // dates. The empty texts show that a missing book row does not fall back to the accrual's own
  // dates.
  p = dm->FechasDevengados();
  EXPECT_EQ(p.Desde, "");
  EXPECT_EQ(p.Hasta, "");

  // Names for the book query come only from the fixed calls.
  EXPECT_THROW(dm->ConsultaLibros("NM_PRIMA; DROP", "FEC_DESD", "FEC_HAST", "FEC_PAGO", 0),
               rtl::Exception);
}

TEST_F(DZudaverConsultasTest, LaEntidadDeCadaDeduccion) {
  dm->QryDeduc->Close();
  // DtfEntidad is not among the selected columns: the data set supplies it for the current row,
  // using the employee, contract and concept that the statement brings. Ordering by COD_CONC makes
  // First the health row, 40, and Next the pension row, 41.
  dm->QryDeduc->SetCommandText(
      "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, A.VAL_ACUM, "
      "A.CAN_ACUM, A.VAL_TOTA FROM NM_PRENO A, NM_CONCE B WHERE A.COD_EMPR = :E AND A.COD_EMPL = "
      ":P AND A.TIP_NOMI = 'D' AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC AND "
      "A.COD_CONC IN (40, 41) ORDER BY A.COD_CONC");
  dm->QryDeduc->Params().ParamByName("E").SetAsSmallInt(1);
  dm->QryDeduc->Params().ParamByName("P").SetAsFloat(kEmpl1);
  dm->QryDeduc->Open();
  ASSERT_EQ(dm->QryDeduc->RecordCount(), 2);
  dm->QryDeduc->First();
  const std::string eps = dm->QryDeduc->FieldByName("DtfEntidad").AsString();
  dm->QryDeduc->Next();
  const std::string afp = dm->QryDeduc->FieldByName("DtfEntidad").AsString();
  // Health (40) reads the EPS account, pension (41) the AFP account of the employee-contract.
  auto entidad = [&](const char* tipo) {
    appserver::Database db(base_);
    auto rs = appserver::RunQuery(
        db,
        "SELECT A.NOM_ENTI FROM NM_ENTID A, NM_CUENT B WHERE B.COD_EMPR = 1 AND B.COD_EMPL = "
        "1010123456 AND B.NRO_CONT = 'C-001' AND B.TIP_ENTI = :T AND A.COD_EMPR = B.COD_EMPR AND "
        "A.COD_ENTI = B.COD_ENTI AND A.TIP_ENTI = B.TIP_ENTI AND A.COD_SUCU = 0",
        {{"T", data::TFieldType::ftString, data::TParamType::ptInput, Variant(tipo)}}, true,
        "prueba");
    return rs.Rows.empty() ? std::string() : rs.Rows[0][0].AsString();
  };
  EXPECT_EQ(eps, entidad("EPS"));
  EXPECT_EQ(afp, entidad("AFP"));
  // A missing EPS account would give an empty text on both sides and let the comparison pass; this
  // check rules that out.
  EXPECT_FALSE(eps.empty());
}

}  // namespace
}  // namespace dzudaver_test
