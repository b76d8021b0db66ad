// The Peru report's detail band: non-taxable and taxable income, deductions and the net to pay
// of the definitive-settlement run, with the report's totals for the receipt, the footer and the
// income-tax page. Also the movement-list handler that no band names.
#include <cmath>

#include "general_library/UGnLibre.h"
#include "platform/data/SClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"

namespace {

// " ( q<unit>r treintavos )" for a day count t: q = whole part of t / 30, r = the rest.
std::string TextoFraccion(long double t, const char* unidad) {
  // Splits a day count into thirtieths. For t = 100, q = 3 and r = 100 - 90 = 10, which reads " (
  // 3 dozavos y 10 treintavos )". trunc drops the fraction, so r holds whatever does not fill a
  // whole block of 30.
  const long double q = std::trunc(t / 30);
  const long double r = t - 30 * q;
  return " ( " + rtl::FloatToStr(static_cast<double>(q)) + unidad +
         rtl::FloatToStr(static_cast<double>(r)) + " treintavos )";
}

// Binds every parameter of that name (a text may list a name once per part of a union).
void ParametroPorNombre(hostpkg::SClientDataSet* q, const std::string& nombre,
                        const rtl::Variant& valor) {
  // Walks the whole list instead of stopping at the first match, because a name left unbound in a
  // later union part would keep its old value. Case is ignored, and a name the text lacks is
  // passed over in silence.
  auto& ps = q->Params();
  for (size_t i = 0; i < ps.Count(); ++i)
    if (rtl::SameText(ps[i].Name, nombre)) ps[i].SetValue(valor);
}

}  // namespace

// Works from top to bottom: each section prints its rows and adds them to a member total, and the
// subtotals follow once their sections are done. ChildBand3BeforePrint later reads gExTotIngAfec
// and gExValGraTrun, so this handler has to run before the income-tax page.
void TRptZudaLixPe::DetailBand1BeforePrint(report::TReportBand*, bool&) {
  auto* dm = DtmZudaver;
  auto* emp = dm->QryEmpleado;
  auto* parco = dm->QryNmParco;
  const int16_t empresa = TDtmZudaver::CodEmpresa();
  const long double codEmpl = emp->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = emp->FieldByName("NRO_CONT").AsString();
  auto concepto = [parco](const char* campo) { return parco->FieldByName(campo).AsInteger(); };
  auto valor = [&](int32_t conc) { return dm->ValorDeConcepto(codEmpl, nroCont, conc); };
  const rtl::Variant vEmpresa(empresa), vEmpl(static_cast<double>(codEmpl)), vCont(nroCont);

  // The sections below only add to these members, so without the reset a second printing of the
  // band would carry over the amounts of the first.
  gExTotIngNoAfec = 0;
  gExTotIngAfec = 0;
  gExTotDeduc = 0;

  // Severance ("Compensación por Tiempo de Servicios").
  Lbl("QRLabel27")->Caption.clear();
  Lbl("QRLabel2")->Caption = "0";
  const TValorConcepto cesd = valor(concepto("COD_CESD"));  // for its accumulation date only
  DtmGnLibre->ReConsultar(dm->QryNmCesan, {vEmpresa, vEmpl, vCont, rtl::Variant("D")}, true);
  // The accumulation date works as the switch: without one the row keeps the blank text and the
  // "0" set above. The amount itself comes from QryNmCesan, not from the concept.
  if (cesd.FecAcum > 0) {
    const auto* cesan = dm->QryNmCesan;
    const rtl::TDateTime desde = cesan->FieldByName("FEC_DESD").AsDateTime();
    const rtl::TDateTime hasta = cesan->FieldByName("FEC_HAST").AsDateTime();
    const long double cesa = cesan->FieldByName("VAL_CESA").AsFloat();
    const long double t = TDtmGnLibre::DiasEntre(desde, hasta, "C");
    Lbl("QRLabel27")->Caption = "Del " + rtl::DateToStr(desde) + " al " + rtl::DateToStr(hasta) +
                                TextoFraccion(t, " dozavos y ");
    Cifra(Lbl("QRLabel2"), cesa);
    gExTotIngNoAfec += cesa;
  }

  // Truncated gratifications.
  gExValGraTrun = 0;
  // Cleared up front because the two blocks below fill their labels only when the concept has an
  // accumulation date; an earlier employee's text would otherwise stay.
  for (const char* n : {"QRLabel35", "QRLabel33", "QRLabel141", "QRLabel137", "QRLabel139"})
    Lbl(n)->Caption.clear();
  DtmGnLibre->ReConsultar(
      dm->QryNmProld,
      {vEmpresa, rtl::Variant(static_cast<int16_t>(emp->FieldByName("COD_GPRO").AsInteger()))},
      true);
  auto* parametro = dm->QryParametro;
  if (!dm->QryNmProld->IsEmpty() && !dm->QryNmProld->FieldByName("COD_PREX").IsNull()) {
    DtmGnLibre->ReConsultar(
        parametro,
        {vEmpresa,
         rtl::Variant(static_cast<int16_t>(dm->QryNmProld->FieldByName("COD_PREX").AsInteger()))});
  }
  if (parametro->Active()) {
    // Position decides the role of a row: the first is the gratification, with its period worked
    // out here, and the second is a further line printed under its own concept name.
    parametro->First();
    if (!parametro->Eof()) {
      const TValorConcepto grati = valor(parametro->FieldByName("COD_CONC").AsInteger());
      const long double v = grati.Valor;
      if (grati.FecAcum > 0) {
        const int y = rtl::YearOf(grati.FecAcum);
        const rtl::TDateTime acum = rtl::DateOf(grati.FecAcum);
        // The half-year of the accumulation date sets the start of the count. A date of 20 May
        // gives "Enero - " and a count from 1 January; 10 October gives "Julio - " and a count
        // from 1 July. The time of day is dropped first, so a moment late on 30 June still belongs
        // to the first half.
        const bool primerSemestre =
            acum >= rtl::EncodeDate(y, 1, 1) && acum <= rtl::EncodeDate(y, 6, 30);
        const rtl::TDateTime inicio = rtl::EncodeDate(y, primerSemestre ? 1 : 7, 1);
        const long double t = TDtmGnLibre::DiasEntre(inicio, grati.FecAcum, "C");
        Lbl("QRLabel35")->Caption = std::string(primerSemestre ? "Enero - " : "Julio - ") +
                                    rtl::FormatDateTime("mmmm yyyy", grati.FecAcum) +
                                    TextoFraccion(t, " sextos y ");
        Cifra(Lbl("QRLabel33"), v);
        gExTotIngNoAfec += v;
        // Also kept apart from the non-taxable total, because the income-tax page counts the
        // gratifications as taxable income.
        gExValGraTrun += v;
      }
      // Moves on even when the first row had no accumulation date, so the second line does not
      // depend on the first.
      parametro->Next();
    }
    if (!parametro->Eof()) {
      const std::string nombre = parametro->FieldByName("NOM_CONC").AsString();
      const TValorConcepto segunda = valor(parametro->FieldByName("COD_CONC").AsInteger());
      const long double v = segunda.Valor;
      if (segunda.FecAcum > 0) {
        Lbl("QRLabel141")->Caption = nombre;
        Cifra(Lbl("QRLabel139"), v);
        gExTotIngNoAfec += v;
        gExValGraTrun += v;
      }
    }
  }

  // Income-tax refund: its concept code stands in the withholding concept's day-count column.
  Lbl("QRLabel23")->Caption.clear();
  DtmGnLibre->ReConsultar(
      dm->QryNmConce, {vEmpresa, rtl::Variant(static_cast<int16_t>(concepto("COD_RETE")))}, true);
  // With no withholding concept or a null code there is no refund: the label stays blank and
  // nothing is added.
  if (!dm->QryNmConce->IsEmpty() && !dm->QryNmConce->FieldByName("DIA_CONT").IsNull()) {
    const long double v = valor(dm->QryNmConce->FieldByName("DIA_CONT").AsInteger()).Valor;
    Cifra(Lbl("QRLabel23"), v);
    gExTotIngNoAfec += v;
  }
  // Printed only here, after severance, gratifications and refund have all been added.
  Moneda(Lbl("QRLabel26"), gExTotIngNoAfec);

  // Vacations, due and truncated.
  for (const char* n : {"QRLabel51", "QRLabel36", "QRLabel37", "QRLabel78", "QRLabel30",
                        "QRLabel32", "QRLabel142", "QRLabel143", "QRLabel144"})
    Lbl(n)->Caption.clear();
  const TValorConcepto vacr = valor(concepto("COD_VACR"));  // for its accumulation date only
  if (vacr.FecAcum > 0) {
    auto* vacac = dm->QryNmVacac;
    DtmGnLibre->ReConsultar(vacac, {vEmpresa, vEmpl, vCont, rtl::Variant(vacr.FecAcum)});
    // One line per printed row, in the order title, period text, amount. The label numbers follow
    // the report's layout and have no usable sequence.
    const char* filas[3][3] = {{"QRLabel78", "QRLabel30", "QRLabel32"},
                               {"QRLabel51", "QRLabel36", "QRLabel37"},
                               {"QRLabel142", "QRLabel143", "QRLabel144"}};
    vacac->First();
    // Ends at the third row of labels or at the end of the data, whichever comes first.
    for (int i = 0; i < 3 && !vacac->Eof(); ++i, vacac->Next()) {
      const rtl::TDateTime cau1 = vacac->FieldByName("FEC_CAU1").AsDateTime();
      const rtl::TDateTime cau2 = vacac->FieldByName("FEC_CAU2").AsDateTime();
      const long double diaAcum = vacac->FieldByName("DIA_ACUM").AsFloat();
      // A period that closed before the accumulation date is due in full and shown in days; one
      // that reaches or passes that date is still running and shown as a fraction of a year.
      const bool vencidas = cau2 < vacr.FecAcum;
      std::string texto = "Período " + rtl::FormatDateTime("yyyy", cau1) + " - " +
                          rtl::FormatDateTime("yyyy", cau2);
      // With 7.5 accrued days, a due period prints ceil(7.5) = 8 days. A truncated one scales to a
      // year of 360 days, 7.5 * 12 = 90, and prints 3 twelfths and 0 thirtieths. Rounding up comes
      // before the split, so the thirtieths are whole numbers.
      if (vencidas)
        texto += " ( " + rtl::FloatToStr(std::ceil(static_cast<double>(diaAcum))) + " días )";
      else
        texto += TextoFraccion(std::ceil(static_cast<double>(diaAcum * 12)), " dozavos y ");
      const long double dinero = vacac->FieldByName("COM_DINE").AsFloat();
      Lbl(filas[i][0])->Caption = vencidas ? "Vencidas:" : "Truncas:";
      Lbl(filas[i][1])->Caption = texto;
      Cifra(Lbl(filas[i][2]), dinero);
      gExTotIngAfec += dinero;
    }
  }
  // Vacations are the sole source of this subtotal, so it can be printed as soon as the loop ends.
  Moneda(Lbl("QRLabel34"), gExTotIngAfec);
  Moneda(Lbl("QRLabel24"), gExTotIngAfec + gExTotIngNoAfec);

  // Pension fund, its commission and insurance; the codes printed here are left out of the
  // other deductions.
  std::vector<int32_t> excluidos;
  for (const char* n : {"QRLabel41", "QRLabel42", "QRLabel67", "QRLabel64", "QRLabel65",
                        "QRLabel68", "QRLabel63", "QRLabel43", "QRLabel69", "QRLabel60"})
    Lbl(n)->Caption.clear();
  auto* cuent = dm->QryNmCuent;
  DtmGnLibre->ReConsultar(cuent, {vEmpresa, vEmpl, vCont, rtl::Variant("AFP")}, true);
  if (!cuent->IsEmpty()) {
    Lbl("QRLabel38")->Caption =
        "AFP - " + rtl::AnsiUpperCase(cuent->FieldByName("NOM_ENTI").AsString());
    const int32_t pens = concepto("COD_PENS");
    // Excluded before its amount is known, so the concept stays out of the other deductions even
    // when it is zero here.
    excluidos.push_back(pens);
    const TValorConcepto pension = valor(pens);
    long double v = pension.Valor;
    if (v > 0) {
      Lbl("QRLabel41")->Caption = pension.Nombre;
      Lbl("QRLabel67")->SetNumber(static_cast<double>(pension.Cantidad), "#0.00 %");
      // Deductions are printed negative but summed as positive amounts; the sign of the total is
      // turned once, at the end. Adding a negative amount here would make the deduction raise the
      // net.
      Cifra(Lbl("QRLabel42"), -v);
      gExTotDeduc += v;
      auto* afp = dm->QryNmConceAfp;
      DtmGnLibre->ReConsultar(afp, {vEmpresa, rtl::Variant(static_cast<int16_t>(pens))}, true);
      // The columns are name, rate and amount, which is not the numeric order of the labels.
      const char* filas[2][3] = {{"QRLabel64", "QRLabel68", "QRLabel65"},
                                 {"QRLabel63", "QRLabel69", "QRLabel43"}};
      afp->First();
      for (int i = 0; i < 2 && !afp->Eof(); ++i) {
        const int32_t cod = afp->FieldByName("COD_CONC").AsInteger();
        const std::string nombre = afp->FieldByName("NOM_CONC").AsString();
        excluidos.push_back(cod);
        const long double w = valor(cod).Valor;
        // The concept's name tells insurance from commission: any spelling in capitals or small
        // letters that contains "SEGURO" gets the cap in its text and the rate from POR_PRIM.
        // Other names take POR_APOR. Renaming a concept can therefore change the rate printed
        // beside it.
        if (rtl::Pos("SEGURO", rtl::AnsiUpperCase(nombre)) > 0) {
          Lbl(filas[i][0])->Caption =
              nombre + "(Tope S/. " + Cifra(cuent->FieldByName("VAL_TOPR").AsFloat()) + ")";
          Lbl(filas[i][1])->SetNumber(cuent->FieldByName("POR_PRIM").AsFloat(), "#0.00 %");
        } else {
          Lbl(filas[i][0])->Caption = nombre;
          Lbl(filas[i][1])->SetNumber(cuent->FieldByName("POR_APOR").AsFloat(), "#0.00 %");
        }
        Cifra(Lbl(filas[i][2]), -w);
        gExTotDeduc += w;
        afp->Next();
      }
    } else {
      // Reached when there is a pension fund row but no positive pension amount. The health
      // contribution then takes over the same three labels, its quantity printed as a plain number
      // without a percent sign.
      const int32_t salud = concepto("COD_SALU");
      excluidos.push_back(salud);
      const TValorConcepto aporte = valor(salud);
      v = aporte.Valor;
      if (v > 0) {
        Lbl("QRLabel41")->Caption = aporte.Nombre;
        Lbl("QRLabel67")->Caption = rtl::FloatToStr(static_cast<double>(aporte.Cantidad));
        Cifra(Lbl("QRLabel42"), -v);
        gExTotDeduc += v;
      }
    }
  }

  // Up to two other deductions of the run.
  auto* otras = dm->QryOtrasDeduc;
  // Closed first so that the new parameter values take effect on the Open below.
  otras->Close();
  ParametroPorNombre(otras, "COD_EMPR", rtl::Variant(static_cast<int32_t>(empresa)));
  ParametroPorNombre(otras, "COD_EMPL", rtl::Variant(static_cast<double>(codEmpl)));
  ParametroPorNombre(otras, "NRO_CONT", rtl::Variant(nroCont));
  otras->Open();
  // Builds one condition per code already printed, for example "COD_CONC <> 12 AND COD_CONC <>
  // 15". Without it those amounts would be printed and deducted twice.
  std::string filtro;
  for (int32_t cod : excluidos) {
    if (!filtro.empty()) filtro += " AND ";
    filtro += "COD_CONC <> " + rtl::IntToStr(cod);
  }
  otras->SetFilter(filtro);
  otras->SetFiltered(true);
  const char* filasOtras[2][2] = {{"QRLabel49", "QRLabel50"}, {"QRLabel53", "QRLabel72"}};
  for (const auto& fila : filasOtras)
    for (const char* n : fila) Lbl(n)->Caption.clear();
  otras->First();
  for (int i = 0; i < 2 && !otras->Eof(); ++i) {
    const long double v = otras->FieldByName("VAL_ACUM").AsFloat();
    Lbl(filasOtras[i][0])->Caption = otras->FieldByName("NOM_CONC").AsString();
    Cifra(Lbl(filasOtras[i][1]), -v);
    // Added inside the loop, so the total covers the rows that are printed.
    gExTotDeduc += v;
    otras->Next();
  }

  // From here on the total is negative, and the net becomes a plain sum. Taxable income of 1500,
  // non-taxable of 800 and deductions of 300 give -300 + 1500 + 800 = 2000. The footer and receipt
  // totals carry the same sign.
  gExTotDeduc = -gExTotDeduc;
  Moneda(Lbl("QRLabel60"), gExTotDeduc);
  Moneda(Lbl("QRLabel66"), gExTotDeduc);
  gExTotalNeto = gExTotDeduc + gExTotIngAfec + gExTotIngNoAfec;
  Moneda(Lbl("QRLabel71"), gExTotalNeto);
}

// Prepares the income rows of the movement list for the current employee-contract, by a new query
// or by a filter according to the database driver, then decides whether the band prints.
void TRptZudaLixPe::QRBndHeaderDeveBeforePrint(report::TReportBand*, bool& PrintBand) {
  // Named by no band of this report; kept for the accruals band of the original layout.
  auto* dm = DtmZudaver;
  auto* mov = dm->QryPrenoIngYEgr;
  auto* emp = dm->QryEmpleado;
  const double codEmpl = emp->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = emp->FieldByName("NRO_CONT").AsString();
  const std::string driver = rtl::UpperCase(TDtmZudaver::Driver());
  // Other drivers get the text replaced by a union over the run, the pending items and the
  // history; these two keep the text the dataset already has and are narrowed by a filter instead.
  if (driver != "MSSQL" && driver != "SYBASE") {
    mov->Close();
    // UNION drops rows that are equal in every column, so a movement found identically in two
    // parts is listed once. ORDER BY goes by column position, so the three column lists must keep
    // the same order.
    mov->SetCommandText(
        "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
        "A.FEC_ACUM FEC_PAGO, A.VAL_ACUM, A.CAN_ACUM FROM NM_PRENO A, NM_CONCE B "
        "WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC "
        "AND A.TIP_NOMI = 'D' AND B.TIP_CONC = 'I' AND A.FEC_ACUM BETWEEN :P_FEC_INIC AND "
        ":P_FEC_FINA AND A.COD_EMPL = :P_COD_EMPL AND A.NRO_CONT = :P_NRO_CONT "
        "UNION "
        "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_PAGO FEC_FINA, "
        "A.FEC_PAGO, A.VAL_CUOT VAL_ACUM, A.CAN_NOVE CAN_ACUM FROM NM_NOVED A, NM_CONCE B, "
        "NM_PARCO C WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND "
        "B.COD_CONC = A.COD_CONC AND C.COD_EMPR = A.COD_EMPR AND A.COD_CONC = C.COD_CSCG AND "
        "B.TIP_CONC = 'I' AND A.COD_EMPL = :P_COD_EMPL AND A.NRO_CONT = :P_NRO_CONT "
        "UNION "
        "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
        "A.FEC_ACUM FEC_PAGO, A.VAL_ACUM, A.CAN_ACUM FROM NM_ACUMU A, NM_CONCE B "
        "WHERE A.COD_EMPR = :P_COD_EMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC "
        "AND A.TIP_NOMI = 'D' AND B.TIP_CONC = 'I' AND A.FEC_ACUM BETWEEN :P_FEC_INIC AND "
        ":P_FEC_FINA AND A.COD_EMPL = :P_COD_EMPL AND A.NRO_CONT = :P_NRO_CONT "
        "ORDER BY 1, 2, 3 DESC, 4, 6, 7, 8, 9");
    // The values stand in the order in which the parameter names first appear in the text:
    // company, start, end, employee, contract. A change to the first SELECT has to be matched
    // here.
    DtmGnLibre->ReConsultar(mov,
                            {rtl::Variant(TDtmZudaver::CodEmpresa()), rtl::Variant(gDtPerIni),
                             rtl::Variant(gDtPerFin), rtl::Variant(codEmpl), rtl::Variant(nroCont)},
                            true);
  } else {
    // Repeats the employee, contract and income conditions of the query text. The contract number
    // is text and needs quoting, while the employee code is numeric.
    mov->SetFilter("COD_EMPL = " + rtl::FloatToStr(codEmpl) +
                   " AND NRO_CONT = " + data::QuotedFilterText(nroCont) + " AND TIP_CONC = 'I'");
    mov->SetFiltered(true);
  }
  gExValDevengado = 0;
  // Tested after the query or filter above, since emptiness refers to the rows left for this
  // employee. The result is also stored in a member.
  PrintBand = gBoVisible && !mov->IsEmpty();
  gBoPrintBandDeven = PrintBand;
}
