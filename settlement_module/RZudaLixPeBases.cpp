// The Peru report's bases block: the severance (CTS), vacation and gratification bases of the
// current employee-contract, each with the basic salary, the family allowance and the rest.
#include "general_library/UGnLibre.h"
#include "platform/data/SClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"

namespace {

// Accruals ("I") add their base, anything else subtracts it.
long double SumaBases(hostpkg::SClientDataSet* q) {
  long double total = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    const long double v = q->FieldByName("val_base").AsFloat();
    total += q->FieldByName("tip_conc").AsString() == "I" ? v : -v;
  }
  return total;
}

}  // namespace

void TRptZudaLixPe::EscribirColumnaBase(const char* sueldo, const char* fijo, const char* resto,
                                        const char* base, long double valor) {
  // The pattern carries its own blank after the currency symbol, after a minus.
  const std::string patron = PatronMoneda(" ", "- ");
  auto texto = [&](const char* label, long double v) {
    Lbl(label)->SetNumber(static_cast<double>(v), patron);
  };
  texto(sueldo, gExSueBasi);
  texto(fijo, gExConFij1);
  texto(resto, valor - gExSueBasi - gExConFij1);
  texto(base, valor);
}

void TRptZudaLixPe::ChildBand2BeforePrint(report::TReportBand*, bool& PrintBand) {
  auto* dm = DtmZudaver;
  auto* emp = dm->QryEmpleado;
  auto* parco = dm->QryNmParco;
  const int16_t empresa = TDtmZudaver::CodEmpresa();
  const double codEmpl = emp->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = emp->FieldByName("NRO_CONT").AsString();
  const rtl::Variant vEmpresa(empresa), vEmpl(codEmpl), vCont(nroCont);
  auto concepto = [parco](const char* campo) {
    return static_cast<int16_t>(parco->FieldByName(campo).AsInteger());
  };

  for (const char* n : {"QRLblValsue_vari", "QRLblValsue_prom", "QRLblVPrima", "QRLblPPrima",
                        "QrlBVaca", "QrlBPrima", "QRLblValcon_fijo"})
    Cifra(Lbl(n), 0);

  // Severance base: the run's severance rows, else the register row of the payment date.
  long double v = 0;
  auto* cesantias = dm->QryNmCesantias;
  const rtl::Variant vCesd(concepto("COD_CESD"));
  DtmGnLibre->ReConsultar(cesantias, {vEmpresa, vEmpl, vCont, vCesd, vEmpresa, vEmpl, vCont, vCesd},
                          true);
  if (!cesantias->IsEmpty()) {
    v = SumaBases(cesantias);
  } else {
    auto* reg = dm->QryRegLiqu;
    reg->SetFiltered(false);
    reg->SetFilter("");
    reg->SetFiltered(false);
    DtmGnLibre->ReConsultar(reg, {vEmpresa, vEmpl, vCont, rtl::Variant(gDtFecCorte)}, true);
    if (dm->gSmNroReli == -1) {
      reg->Last();
    } else {
      reg->First();
      if (dm->gSmNroReli > 0) reg->MoveBy(dm->gSmNroReli);
    }
    if (!reg->IsEmpty()) {
      reg->SetFilter("rmt_cesa = " + reg->FieldByName("rmt_cesa").AsString());
      reg->SetFiltered(true);
    }
    if (!reg->IsEmpty() && !reg->Eof()) v = reg->FieldByName("bas_liqu").AsFloat();
    // Every later reader of the register reads it unfiltered.
    reg->SetFiltered(false);
  }
  EscribirColumnaBase("QRLblValsue_basi", "QRLblFijCesan", "QRLblValsal_vari", "QRLblValbas_liqu",
                      v);

  if (!dm->Opciones.ImprimeBases) {
    PrintBand = false;
    return;
  }

  const int16_t cv =
      dm->Opciones.VacacionesDefinitivas ? concepto("COD_VACR") : concepto("COD_VACD");
  const int16_t pri1 = concepto("COD_PRI1"), pri2 = concepto("COD_PRI2");
  rtl::TDateTime dv = 0, dp = 0;
  auto* mov = dm->QryPrenoIngYEgr;
  if (mov->Active() && !mov->IsEmpty()) {
    for (mov->First(); !mov->Eof(); mov->Next()) {
      const int32_t cod = mov->FieldByName("cod_conc").AsInteger();
      if (cod == cv) dv = mov->FieldByName("fec_fina").AsDateTime();
      if (cod == pri1 || cod == pri2) dp = mov->FieldByName("fec_fina").AsDateTime();
    }
    mov->First();
  }

  // Vacation base. A reliquidation number never reaches a Peru run (its field is hidden there),
  // so the query keeps its designed text.
  long double c = 0;
  auto* basesVac = dm->QryNmBasesVacaciones;
  const rtl::Variant vCv(cv), vDv(dv);
  DtmGnLibre->ReConsultar(basesVac,
                          {vEmpresa, vEmpl, vCont, vCv, vDv, vEmpresa, vEmpl, vCont, vCv, vDv});
  if (basesVac->IsEmpty() || gBoEmpresaNit) {
    auto* bv = dm->QryBaseVaca;
    bv->Close();
    bv->Params()[0].SetAsSmallInt(empresa);
    bv->Params()[1].SetAsFloat(codEmpl);
    bv->Params()[2].SetAsString(nroCont);
    bv->Params()[3].SetAsDateTime(gDtFecCorte);
    bv->Open();
    if (!bv->IsEmpty() && !bv->FieldByName("BASE").IsNull()) c = bv->FieldByName("BASE").AsFloat();
  } else {
    c = SumaBases(basesVac);
  }
  EscribirColumnaBase("QrlBVaca", "QRLblValcon_fijo", "QRLblValsue_vari", "QRLblValsue_prom", c);

  // Gratification base.
  long double g = 0;
  DtmGnLibre->ReConsultar(dm->QryNmPlipr, {vEmpresa});
  const int16_t p = dm->QryNmPlipr->IsEmpty()
                        ? int16_t{0}
                        : static_cast<int16_t>(dm->QryNmPlipr->FieldByName("PRO_SSAU").AsInteger());
  auto* basesPri = dm->QryNmBasesPrimas;
  const rtl::Variant vP(p);
  DtmGnLibre->ReConsultar(basesPri,
                          {vEmpresa, vEmpl, vCont, vP, vP, vEmpresa, vEmpl, vCont, vP, vP});
  if (basesPri->IsEmpty()) {
    auto* bp = dm->QryBasePrim;
    bp->Close();
    bp->Params()[0].SetAsSmallInt(empresa);
    bp->Params()[1].SetAsFloat(codEmpl);
    bp->Params()[2].SetAsString(nroCont);
    bp->Params()[3].SetAsDateTime(gDtFecCorte);
    // The bonus settlement type is left as an earlier binding left it; a definitive settlement
    // books its bonus rows as "D", which is what a Peru run reads when nothing bound it.
    if (bp->Params().Count() > 4 && bp->Params()[4].IsNull()) bp->Params()[4].SetAsString("D");
    bp->Open();
    if (bp->Locate("cod_conc", rtl::Variant(static_cast<int32_t>(pri1))) ||
        bp->Locate("cod_conc", rtl::Variant(static_cast<int32_t>(pri2))))
      g = bp->FieldByName("BAS_LIQU").AsFloat();
  } else {
    g = SumaBases(basesPri);
  }
  EscribirColumnaBase("QrlBPrima", "QRLblFijPrima", "QRLblPPrima", "QRLblVPrima", g);
  (void)dp;
}
