// The Peru report's income-tax page ("CALCULO RENTA 5TA CATEGORIA"): the taxable income and the
// tax withheld month by month in the leaving year, the deduction of seven tax units (UIT), the
// tax by brackets and the difference still to withhold or to refund.
#include "general_library/UGnLibre.h"
#include "platform/data/SClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/URNmLiMe.h"

// Takes the settlement's income from the totals left by DetailBand1BeforePrint, so that band must
// have run for the same employee. Income and withholdings build up in two local sums, and
// everything from the tax units down is derived from them.
void TRptZudaLixPe::ChildBand3BeforePrint(report::TReportBand*, bool& PrintBand) {
  if (!FrmMenu->chkRenta->Checked()) {
    PrintBand = false;
    return;
  }
  // Comes before the first read of the employee dataset, because the fields below are taken from
  // whichever row is current.
  VolverAlEmpleadoDelGrupo();
  auto* dm = DtmZudaver;
  auto* emp = dm->QryEmpleado;
  auto* parco = dm->QryNmParco;
  const int16_t empresa = TDtmZudaver::CodEmpresa();
  const double codEmpl = emp->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = emp->FieldByName("NRO_CONT").AsString();
  const rtl::Variant vEmpresa(empresa), vEmpl(codEmpl), vCont(nroCont);
  auto rate = [](long double v) { return rtl::FormatFloat("##0.00 %", static_cast<double>(v)); };

  // The bracket loop writes this title only when its first pass finds a bracket, so old text has
  // to go first.
  Lbl("QRLabel128")->Caption.clear();

  Lbl("QRLabel74")->Caption =
      emp->FieldByName("NOM_EMPL").AsString() + " " + emp->FieldByName("APE_EMPL").AsString();
  // Pads the code with zeros to eight digits: 1234567 prints as 01234567.
  Lbl("QRLabel152")->Caption = rtl::FormatFloat("00000000", codEmpl);
  Lbl("QRLabel75")->Caption = emp->FieldByName("DtfNombCargo").AsString();
  const auto& ccos = emp->FieldByName("COD_CCOS");
  Lbl("QRLGerencia")->Caption =
      "[" + ccos.AsString() + "] " + dm->NombreCcost(static_cast<int16_t>(ccos.AsInteger()));
  Lbl("QRLFechaIngreso")->Caption = emp->FieldByName("FEC_INGR").DisplayText();
  Lbl("QRLFechaCese")->Caption = emp->FieldByName("FEC_DEJA").DisplayText();
  Lbl("QRLMotivoCese")->Caption = emp->FieldByName("DtfNombMdeja").AsString();

  // This date rules the whole page: its year selects the twelve months, and the date itself
  // selects the tax unit and appears in the withheld-to title.
  gDtFecAcum = dm->FechaDejacion();
  const int y = rtl::YearOf(gDtFecAcum);

  const int32_t codRete = parco->FieldByName("COD_RETE").AsInteger();
  auto* conce = dm->QryNmConce;
  DtmGnLibre->ReConsultar(conce, {vEmpresa, rtl::Variant(static_cast<int16_t>(codRete))}, true);
  // A missing concept or a null code becomes 0, and that value is passed on to the monthly base
  // calculation.
  gSmCodProt = conce->IsEmpty() || conce->FieldByName("COD_PROT").IsNull()
                   ? int16_t{0}
                   : static_cast<int16_t>(conce->FieldByName("COD_PROT").AsInteger());

  long double ingresos = 0, retenciones = 0;

  // Adjustments and other employers: the rows registered in January of the leaving year.
  auto* ecsri = dm->QryNmEcsri;
  DtmGnLibre->ReConsultar(ecsri, {vEmpresa, vEmpl, vCont, rtl::Variant(rtl::EncodeDate(y, 1, 1)),
                                  rtl::Variant(rtl::EncodeDate(y, 1, 31))});
  for (const char* n : {"QRLabel148", "QRLabel149", "QRLabel147", "QRLabel150"})
    Lbl(n)->Caption.clear();
  if (!ecsri->IsEmpty()) {
    // One row is used, the first. Other employers' income joins the income sum, while the two tax
    // amounts join the withholdings.
    ecsri->First();
    const long double causado = ecsri->FieldByName("IMP_CAUS").AsFloat();
    const long double otros = ecsri->FieldByName("ING_OTPR").AsFloat();
    const long double reanudado = ecsri->FieldByName("IMP_REAN").AsFloat();
    Cifra(Lbl("QRLabel149"), causado);
    Cifra(Lbl("QRLabel147"), otros);
    Cifra(Lbl("QRLabel150"), reanudado);
    ingresos += otros;
    retenciones += causado + reanudado;
  }

  const int32_t pri1 = parco->FieldByName("COD_PRI1").AsInteger();
  const int32_t pri2 = parco->FieldByName("COD_PRI2").AsInteger();
  for (int m = 1; m <= 12; ++m) {
    const rtl::TDateTime primero = rtl::EncodeDate(y, m, 1);
    const rtl::TDateTime ultimo = TDtmGnLibre::UltimoDiaDelMes(primero);
    const long double retenido = dm->ValConcepto(codRete, codEmpl, nroCont, primero, ultimo);
    long double ingreso = dm->NmCalBaseEspecial(gSmCodProt, codEmpl, nroCont, primero, ultimo) +
                          dm->ValConcepto(pri1, codEmpl, nroCont, primero, ultimo);
    // When both bonus codes are the same concept, a second call would count its amount twice.
    if (pri2 != pri1) ingreso += dm->ValConcepto(pri2, codEmpl, nroCont, primero, ultimo);
    ingresos += ingreso;
    retenciones += retenido;
    // Each month owns a pair of consecutive labels: January is 96 and 97, December is 96 + 22 =
    // 118 and 119. The settlement's row continues at 120 and 121, so renaming a label breaks this
    // arithmetic.
    auto* lIngreso = Lbl("QRLabel" + rtl::IntToStr(96 + 2 * (m - 1)));
    auto* lRetenido = Lbl("QRLabel" + rtl::IntToStr(97 + 2 * (m - 1)));
    // A month with neither income nor tax is left blank; if either is present, both are printed,
    // zero included.
    if (retenido != 0 || ingreso != 0) {
      Cifra(lIngreso, ingreso);
      Cifra(lRetenido, retenido);
    } else {
      lIngreso->Caption.clear();
      lRetenido->Caption.clear();
    }
  }

  // The settlement's own taxable income.
  const long double liquidacion = gExTotIngAfec + gExValGraTrun;
  ingresos += liquidacion;
  Cifra(Lbl("QRLabel120"), liquidacion);
  Cifra(Lbl("QRLabel121"), 0);
  Cifra(Lbl("QRLabel122"), ingresos);
  Cifra(Lbl("QRLabel123"), retenciones);

  DtmGnLibre->ReConsultar(dm->QryNmEpard, {vEmpresa, vEmpresa, rtl::Variant(gDtFecAcum)});
  const long double uit =
      dm->QryNmEpard->IsEmpty() ? 0 : dm->QryNmEpard->FieldByName("UVT_VALO").AsFloat();
  if (uit == 0) vcl::ShowMessage("UIT Sin Parametrizar " + rtl::DateToStr(gDtFecAcum));
  const long double sieteUit = uit * 7;
  Cifra(Lbl("QRLabel125"), sieteUit);
  Lbl("QRLabel133")->Caption =
      rtl::AnsiUpperCase("RETENIDO A " + rtl::FormatDateTime("mmmm yyyy", gDtFecAcum));
  // Printed as it comes, negative when income is below seven units; the base for the brackets
  // stops at zero instead.
  Moneda(Lbl("QRLabel127"), ingresos - sieteUit);

  // Without a tax unit there is no base in units: the brackets stay empty and the tax is 0.
  long double base = ingresos - sieteUit >= 0 ? ingresos - sieteUit : 0;
  // Turns money into tax units. With income of 50000 and a unit of 5000, 50000 - 35000 = 15000
  // remains, which is 3 units.
  base = uit != 0 ? base / uit : 0;
  long double impuesto = 0;
  const char* filas[3][2] = {
      {"QRLabel153", "QRLabel154"}, {"QRLabel130", "QRLabel132"}, {"QRLabel129", "QRLabel131"}};
  for (int i = 0; i < 3; ++i) {
    // Reset on every pass, because a percentage still at -1 is how the code below knows that no
    // bracket was found.
    long double porcentaje = -1, inicial = -1, final_ = -1, diferencia = 0;
    if (uit != 0) dm->Rango(gSmCodRang, base, porcentaje, inicial, final_, diferencia);
    if (porcentaje != -1) {
      // Takes the part just taxed out of the base, so the next pass looks up the remainder. The
      // last pass skips this, as nothing reads the base afterwards.
      if (i < 2) base -= diferencia;
      // The bracket's share is in units and the rate in percent: 5000 * 2 units * 15 / 100 = 1500.
      const long double monto = uit * diferencia * porcentaje / 100;
      if (i == 0) Lbl("QRLabel128")->Caption = "RENTA " + rate(porcentaje);
      Lbl(filas[i][0])->SetNumber(static_cast<double>(porcentaje), "##0.00 %");
      Cifra(Lbl(filas[i][1]), monto);
      impuesto += monto;
    } else {
      Lbl(filas[i][0])->Caption.clear();
      Lbl(filas[i][1])->Caption.clear();
    }
  }

  Cifra(Lbl("QRLabel138"), -retenciones);
  // Tax of 1500 against 2000 already withheld gives -500, titled as a refund. An exact match gives
  // 0 and keeps the title for tax to withhold.
  const long double diferencia = impuesto - retenciones;
  Moneda(Lbl("QRLabel136"), diferencia);
  Lbl("QRLabel135")->Caption = diferencia >= 0 ? "IMPUESTO A RETENER" : "DEVOLUCION DE RETENCIONES";
}
