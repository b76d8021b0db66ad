// Severance and interest on severance of the employee-contract current in QryEmpleado: the
// register row of the payment date, the advances paid before it, the severance fund and the
// frozen severance.
#include <string>

#include "general_library/UGnLibre.h"
#include "platform/data/Filter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "settlement_module/DZudaver.h"

using zudaver::TextoAgrupado;
using zudaver::TextoMoneda;
using zudaver::TextoMonedaCero;
using zudaver::detalle::TextoFecha;
using zudaver::detalle::TextoNumero;

// Picks one register row for the payment date, formats its amounts, works out the earlier
// advances, then adds the fund and the frozen severance. Besides the record it sets gBoVisible,
// gBoParcoCodCscg and gExValCesCong, which keep this employee's values after it returns.
TVCesanLide TDtmZudaver::ObtenerCesanlide(const TOpcionesLiquidacion& opciones) {
  TVCesanLide r;
  const int16_t empresa = CodEmpresa();
  const double codEmpl = QryEmpleado->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = QryEmpleado->FieldByName("NRO_CONT").AsString();
  const bool grupoDefinitiva = opciones.Definitiva;
  const bool definitivaTipo0 = grupoDefinitiva && Contexto.TipoReporte == 0;

  gBoVisible = Contexto.TipoCesa == 'D';
  // The frozen severance is the employee-contract's own: nothing of the previous one remains
  // (a definitive settlement has none; the net of a partial one adds it).
  gBoParcoCodCscg = false;
  gExValCesCong = 0;
  long double anticipoCes = 0, anticipoInt = 0;

  // Every computation starts from the whole register of the payment date.
  QryRegLiqu->SetFiltered(false);
  // A filter left by an earlier computation would hide rows, so both its text and its switch are
  // cleared before the register is queried again.
  QryRegLiqu->SetFilter("");
  QryRegLiqu->SetFiltered(false);
  DtmGnLibre->ReConsultar(QryRegLiqu,
                          {rtl::Variant(empresa), rtl::Variant(codEmpl), rtl::Variant(nroCont),
                           rtl::Variant(Contexto.FecCorte)},
                          true);

  int32_t secuenciaTope = 0;
  bool registroFiltrado = false;
  if (definitivaTipo0) {
    // For -1 the last row is used and the sequence limit comes from MaximoRmtCesa, with no filter
    // set. Otherwise the row is chosen by position: 0 takes the first and 2 the third.
    if (gSmNroReli == -1) {
      QryRegLiqu->Last();
      secuenciaTope = MaximoRmtCesa(codEmpl, nroCont);
    } else {
      QryRegLiqu->First();
      if (gSmNroReli > 0) QryRegLiqu->MoveBy(gSmNroReli);
      // The sequence is read before the filter is set, while the cursor is still on the chosen
      // row. An empty register gives 0.
      secuenciaTope = QryRegLiqu->IsEmpty() ? 0 : QryRegLiqu->FieldByName("rmt_cesa").AsInteger();
      // The reliquidation's own row alone, for the rest of the computation.
      QryRegLiqu->SetFilter("RMT_CESA = " + rtl::IntToStr(secuenciaTope));
      QryRegLiqu->SetFiltered(true);
      registroFiltrado = true;
    }
  } else if (QryRegLiqu->Active() && !QryRegLiqu->IsEmpty()) {
    QryRegLiqu->First();
  }

  const std::string nomBasLiqu = definitivaTipo0 ? "Base de Liquidación :" : "";
  // Tested after the row choice and the filter, because all the later branches depend on whether a
  // row is left to read.
  const bool sinRegistro = QryRegLiqu->IsEmpty();
  long double pagadoCes = 0, pagadoInt = 0;
  auto campo = [this](const char* nombre) -> data::TField& {
    return QryRegLiqu->FieldByName(nombre);
  };
  if (sinRegistro) {
    // Without a row the amounts print as zero and the days as "0", while the type, the dates and
    // the interest percentage stay blank.
    r.SueldoBPro = r.BaseVariab = r.BaseLiquid = r.VCCesaAPag = r.VIInteAPag = TextoMonedaCero();
    r.NomBasLiqu = nomBasLiqu;
    r.DiasTRabaj = r.DiasNtraba = "0";
  } else {
    r.TipoCesant = campo("tip_cesa").DisplayText();
    if (definitivaTipo0 && !campo("tip_cesa").IsNull())
      r.CesanParci = campo("tip_cesa").AsString().starts_with('P');
    r.SueldoBPro = campo("sue_basi").DisplayText();
    r.BaseVariab = campo("sal_vari").DisplayText();
    r.NomBasLiqu = nomBasLiqu;
    r.BaseLiquid = campo("bas_liqu").DisplayText();
    r.VCCesaAPag = campo("val_pces").DisplayText();
    r.VIInteAPag = campo("val_pint").DisplayText();
    r.DiasTRabaj = TextoNumero(campo("dia_trab"));
    r.DiasNtraba = TextoNumero(campo("dia_notr"));
    r.FecCausaIn = TextoFecha(campo("fec_desd"));
    r.FecCausaFn = TextoFecha(campo("fec_hast"));
    r.PorcenInte = TextoNumero(campo("por_inte")) + " %";
    // Kept as numbers because the advances below subtract them and the frozen severance total adds
    // them; the record holds only texts.
    pagadoCes = campo("val_pces").AsFloat();
    pagadoInt = campo("val_pint").AsFloat();
    if (Contexto.TipoCesa != 'D') {
      r.ResolNumer = campo("nro_reso").AsString();
      r.ResolFecha = TextoFecha(campo("fec_reso"));
      r.NomTercero = NombreTercero(campo("cod_terc").AsFloat());
      // A definitive settlement still gets the resolution and third-party values, but not their
      // captions.
      if (!grupoDefinitiva) {
        r.LblResolNumer = "Nro. Resol.:";
        r.LblResolFecha = "Fecha Resol.:";
        r.LblNomTercero = "Tercero:";
      }
    }
  }

  // Advances: what the register paid this year (regime C) or up to the period (regime T).
  const rtl::TDateTime inicioAno = rtl::EncodeDate(rtl::YearOf(Contexto.FecCorte), 1, 1);
  // Stays null for a definitive settlement of another report type; no sums are then read and both
  // advances remain 0.
  hostpkg::SClientDataSet* sumas = nullptr;
  if (!grupoDefinitiva)
    sumas = QrySumCesanParc;
  else if (definitivaTipo0)
    sumas = QrySumCesan;
  if (sumas != nullptr) {
    sumas->Close();
    auto& p = sumas->Params();
    // Sets every parameter with the given name, ignoring case, and passes over names the query
    // lacks. That lets one list of assignments serve both sum queries and a parameter that occurs
    // more than once.
    auto todos = [&p](const char* nombre, auto asignar) {
      for (size_t i = 0; i < p.Count(); ++i)
        if (rtl::SameText(p[i].Name, nombre)) asignar(p[i]);
    };
    todos("CODEMPR1", [&](data::TParam& x) { x.SetAsSmallInt(empresa); });
    todos("CODEMPR2", [&](data::TParam& x) { x.SetAsSmallInt(empresa); });
    todos("FECHAST", [&](data::TParam& x) { x.SetAsDateTime(Contexto.PerFin); });
    todos("FECINIC", [&](data::TParam& x) { x.SetAsDateTime(inicioAno); });
    todos("FECFINA", [&](data::TParam& x) { x.SetAsDateTime(Contexto.FecCorte); });
    todos("CODEMPL1", [&](data::TParam& x) { x.SetAsFloat(codEmpl); });
    todos("CODEMPL2", [&](data::TParam& x) { x.SetAsFloat(codEmpl); });
    todos("NROCONT1", [&](data::TParam& x) { x.SetAsString(nroCont); });
    todos("NROCONT2", [&](data::TParam& x) { x.SetAsString(nroCont); });
    // Only the definitive query is limited by sequence, using the number of the row chosen above.
    if (sumas == QrySumCesan) {
      todos("RMTCESA1", [&](data::TParam& x) { x.SetAsInteger(secuenciaTope); });
      todos("RMTCESA2", [&](data::TParam& x) { x.SetAsInteger(secuenciaTope); });
    }
    sumas->Open();
    if (sumas->Locate("COD_EMPL;NRO_CONT", rtl::VarArrayOf({codEmpl, nroCont}))) {
      anticipoCes = sumas->FieldByName("SUM_PCES").AsFloat();
      anticipoInt = sumas->FieldByName("SUM_PINT").AsFloat();
    }
  }

  // The advances are the earlier rows' payments: the chosen row's own payment comes off.
  if (anticipoCes == 0) {
    r.VCAnticipC = TextoMonedaCero();
  } else {
    anticipoCes -= pagadoCes;
    r.VCAnticipC = TextoMoneda(anticipoCes);
  }
  if (anticipoInt == 0) {
    r.VIAnticipI = TextoMonedaCero();
  } else {
    anticipoInt -= pagadoInt;
    r.VIAnticipI = TextoMoneda(anticipoInt);
  }

  if (sinRegistro) {
    r.VCTotaCesa = r.VITotaInte = r.VCSaldoCes = r.VISaldoInt = r.VCCesanCau = r.VIInterCau =
        TextoMonedaCero();
  } else {
    const long double pces = campo("val_pces").AsFloat(), sces = campo("val_sces").AsFloat();
    const long double pint = campo("val_pint").AsFloat(), sint = campo("val_sint").AsFloat();
    r.VCTotaCesa = TextoMoneda(pces + sces);
    r.VITotaInte = TextoMoneda(pint + sint);
    r.VCSaldoCes = TextoMoneda(sces);
    r.VISaldoInt = TextoMoneda(sint);
    // Uses the advance already net of the chosen row, so that payment counts once: 500 paid, 100
    // of balance and 200 of advances make 800 accrued.
    r.VCCesanCau = TextoMoneda(pces + sces + anticipoCes);
    r.VIInterCau = TextoMoneda(pint + sint + anticipoInt);
  }

  if (!gBoVisible) {
    if (!grupoDefinitiva) {
      r.LblFondoCesan = "Fondo de Cesantías :";
      r.LblNombCuenta = "Nro. Cuenta";
    }
    // ObtenerDiasTrab normally leaves this query open for the same employee; it is opened here
    // only when found closed.
    if (!QryFondos->Active())
      DtmGnLibre->ReConsultar(QryFondos, {rtl::Variant(empresa), rtl::Variant(codEmpl)});
    if (QryFondos->Locate("COD_EMPL;NRO_CONT", rtl::VarArrayOf({codEmpl, nroCont}))) {
      r.NumeroCuen = QryFondos->FieldByName("NRO_CUEN").AsString();
      r.FondoCesan = QryFondos->FieldByName("NOM_ENTI").AsString();
    } else {
      r.NumeroCuen = "No Tiene Cuenta en Fondos de Cesantías";
    }
  }

  if (!grupoDefinitiva) {
    const data::TField& cscg = QryNmParco->FieldByName("COD_CSCG");
    const bool hayConcepto = !cscg.IsNull();
    // Without a configured concept the filter is not touched, and the test below stops before
    // looking at the rows.
    if (hayConcepto)
      QryPrenoIngYEgr->SetFilter(zudaver::detalle::FiltroEmpleadoContrato(codEmpl, nroCont) +
                                 " and cod_conc = " + rtl::IntToStr(cscg.AsInteger()));
    if (hayConcepto && QryPrenoIngYEgr->Active() && !QryPrenoIngYEgr->IsEmpty()) {
      gBoParcoCodCscg = true;
      const long double v = QryPrenoIngYEgr->FieldByName("val_acum").AsFloat();
      r.VCCesanCon = TextoAgrupado(v);
      gExValCesCong = v;
      // Adds the chosen row's severance and interest payments to the frozen amount: 300 + 500 + 40
      // gives 840.00. The advances are not part of it.
      r.VCCesanTot = TextoAgrupado(v + pagadoCes + pagadoInt);
      r.LblVCCesanCon = "(+) Cesantías Congeladas :";
      r.LblVCCesanTot = "Total Gral. de Cesantías :";
    }
  }

  // Replaces the filter on one employee and concept, which would otherwise hide the other rows
  // from whoever reads this shared dataset next.
  QryPrenoIngYEgr->SetFilter("cod_empl > 0");
  // Only the switch is turned off, to show the whole register again; the filter text remains until
  // the next computation clears it.
  if (registroFiltrado) QryRegLiqu->SetFiltered(false);
  return r;
}
