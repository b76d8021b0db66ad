// Accruals and deductions of the definitive run, the settlement's footer (net to pay, legal
// text, approval and cheque lines) and the header texts, for the employee-contract current in
// QryEmpleado.
#include <string>

#include "general_library/UGnLibre.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/DZudaver.h"

namespace {

// Builds one union query per list, opens it for the current contract and turns the open lists into
// the texts of the footer. Both lists come from the same two part builders, switched by a flag, so
// their columns must stay in step. ObtenerFinallide doesn't open the lists: it sums them as
// ObtenerDevenlide and ObtenerDeduclide left them, so for a definitive run those two come first.
// ObtenerEncablide stands apart and only needs QryEmpleado on the right row.
constexpr const char* kCodProg = "VZudaver";

// One part of the accrual or deduction list over a movement table (NM_PRENO or NM_ACUMU): the
// definitive-settlement run of the period for the employee-contract. The concept column carries
// its name, so that the union's order finds it although both tables have one.
std::string ParteMovimientos(const std::string& tabla, const std::string& columnaContrato,
                             const std::string& tipo, bool deducciones) {
  // The last column differs by list: deductions sum VAL_TOTA, accruals carry FEC_INIC.
  // ParteNovedades has to give the same number of columns in the same order, or the UNION is
  // rejected.
  const std::string sumas = deducciones ? "SUM(A.VAL_ACUM) VAL_ACUM, SUM(A.CAN_ACUM) CAN_ACUM, "
                                          "SUM(A.VAL_TOTA) VAL_TOTA"
                                        : "SUM(A.VAL_ACUM) VAL_ACUM, SUM(A.CAN_ACUM) CAN_ACUM, "
                                          "A.FEC_INIC";
  // FEC_INIC is selected without an aggregate, so it must be grouped as well. Two movements of one
  // concept with the same FEC_FINA but different FEC_INIC therefore stay two rows among the
  // accruals, while among the deductions they add up into one.
  const std::string grupo = deducciones
                                ? "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, "
                                  "A.FEC_FINA"
                                : "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, "
                                  "A.FEC_FINA, A.FEC_INIC";
  // columnaContrato brings its own trailing comma. The table, the type and that column are joined
  // in as text and must stay constants of this code; the company, employee, contract and dates go
  // in as parameters. Both ends of the period are included, and a null IND_PRO8 counts as 'N'.
  return "SELECT A.COD_EMPL, " + columnaContrato +
         " B.TIP_CONC, A.COD_CONC COD_CONC, B.NOM_CONC, " + "A.FEC_FINA, " + sumas + "\n  FROM " +
         tabla +
         " A, NM_CONCE B\n"
         " WHERE A.COD_EMPR = :PCODEMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC\n"
         "   AND A.TIP_NOMI = 'D' AND A.FEC_ACUM >= :PFECINIC AND A.FEC_ACUM <= :PFECFINA\n"
         "   AND A.COD_EMPL = :PCODEMPL AND A.NRO_CONT = :PNROCONT AND B.TIP_CONC = '" +
         tipo +
         "'\n"
         "   AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = 'N')\n"
         " GROUP BY " +
         grupo + "\n";
}

// The novelties of the frozen-severance concept, whatever their date.
std::string ParteNovedades(const std::string& columnaContrato, const std::string& tipo,
                           bool deducciones) {
  // The aliases give the novelty columns the names the movement parts use: VAL_CUOT becomes
  // VAL_ACUM, CAN_NOVE becomes CAN_ACUM and FEC_REAL becomes FEC_INIC. The ORDER BY of the union
  // relies on those names.
  const std::string sumas = deducciones ? "SUM(A.VAL_CUOT) VAL_ACUM, SUM(A.CAN_NOVE) CAN_ACUM, "
                                          "SUM(A.VAL_TOTA) VAL_TOTA"
                                        : "SUM(A.VAL_CUOT) VAL_ACUM, SUM(A.CAN_NOVE) CAN_ACUM, "
                                          "A.FEC_REAL FEC_INIC";
  const std::string grupo = deducciones
                                ? "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, "
                                  "A.FEC_PAGO"
                                : "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, "
                                  "A.FEC_PAGO, A.FEC_REAL";
  // The join to NM_PARCO keeps only the concept that the company has in COD_CSCG. The period
  // parameters don't appear here, but the movement parts of the same statement still need them.
  return "SELECT A.COD_EMPL, " + columnaContrato +
         " B.TIP_CONC, A.COD_CONC COD_CONC, B.NOM_CONC, " + "A.FEC_PAGO FEC_FINA, " + sumas +
         "\n  FROM NM_NOVED A, NM_CONCE B, NM_PARCO C\n"
         " WHERE A.COD_EMPR = :PCODEMPR AND B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC\n"
         "   AND C.COD_EMPR = A.COD_EMPR AND A.COD_CONC = C.COD_CSCG\n"
         "   AND A.COD_EMPL = :PCODEMPL AND A.NRO_CONT = :PNROCONT AND B.TIP_CONC = '" +
         tipo +
         "'\n"
         " GROUP BY " +
         grupo + "\n";
}

// The text of QryDeven (accruals) or QryDeduc (deductions).
std::string TextoLista(bool deducciones, const std::string& driver) {
  const std::string tipo = deducciones ? "E" : "I";
  // The deductions come back with a 12-character contract number on both databases.
  const std::string contrato =
      deducciones
          ? "{IF ORA}CAST(A.NRO_CONT AS VARCHAR2(12)) NRO_CONT,{FI} {IF MSSQL}A.NRO_CONT,{FI}"
          : "A.NRO_CONT,";
  // A plain UNION drops rows that are equal in every column. A concept with the same dates,
  // quantity and a value of 100 in both NM_PRENO and NM_ACUMU is listed once, as 100; if one
  // column differs, both rows stay.
  return ParteMovimientos("NM_PRENO", contrato, tipo, deducciones) + "UNION\n" +
         ParteNovedades(contrato, tipo, deducciones) + "UNION\n" +
         ParteMovimientos("NM_ACUMU", contrato, tipo, deducciones) +
         " ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, " +
         (driver == "MSSQL" ? "A.COD_CONC" : "COD_CONC") +
         // A concept's rows by period, then by what they hold: one printed order on every engine.
         (deducciones ? ", FEC_FINA, VAL_ACUM, CAN_ACUM, VAL_TOTA"
                      : ", FEC_FINA, FEC_INIC, VAL_ACUM, CAN_ACUM") +
         "\n";
}

// Rebuilds and opens the accrual or deduction list of the employee-contract.
bool AbrirLista(TDtmZudaver& dm, hostpkg::SClientDataSet* q, bool deducciones) {
  // The parameters are read from QryEmpleado once, at this moment. After moving to another
  // contract the list must be opened again through this function.
  q->Close();
  q->SetCommandText(TextoLista(deducciones, TDtmZudaver::Driver()));
  auto& p = q->Params();
  p.ParamByName("PCODEMPR").SetAsSmallInt(TDtmZudaver::CodEmpresa());
  p.ParamByName("PFECINIC").SetAsDateTime(dm.Contexto.PerIni);
  p.ParamByName("PFECFINA").SetAsDateTime(dm.Contexto.PerFin);
  p.ParamByName("PCODEMPL").SetAsFloat(dm.QryEmpleado->FieldByName("COD_EMPL").AsFloat());
  p.ParamByName("PNROCONT").SetAsString(dm.QryEmpleado->FieldByName("NRO_CONT").AsString());
  q->Open();
  // False can mean an empty list or just that gBoVisible is off. In the second case the list stays
  // open with its rows, and SumaLista still counts them.
  return !q->IsEmpty() && dm.gBoVisible;
}

// Sum of val_acum over the list as it is open now; back on its first row.
long double SumaLista(hostpkg::SClientDataSet* q) {
  long double suma = 0;
  // A closed or empty list counts as zero, so the net can be worked out when a contract has no
  // deductions.
  if (!q->Active() || q->IsEmpty()) return 0;
  for (q->First(); !q->Eof(); q->Next()) suma += q->FieldByName("val_acum").AsFloat();
  q->First();
  return suma;
}

}  // namespace

bool TDtmZudaver::ObtenerDevenlide() {
  return AbrirLista(*this, QryDeven, false);
}

bool TDtmZudaver::ObtenerDeduclide() {
  return AbrirLista(*this, QryDeduc, true);
}

// The kind of run in TipoCesa decides the source of the net: 'D' takes it from the open lists, 'P'
// and 'C' from the settlement record. Any other kind leaves the net and the legal text at their
// defaults, but still gets a cheque line.
TVFinallide TDtmZudaver::ObtenerFinallide(const TOpcionesLiquidacion& opciones) {
  TVFinallide r;
  const rtl::Variant empresa(CodEmpresa());
  // A lambda, so that the text is queried only in the branches that print it. No row gives an
  // empty text.
  auto textoPrograma = [&]() {
    DtmGnLibre->ReConsultar(
        QryGnTexpr, {empresa, rtl::Variant(kCodProg), rtl::Variant(static_cast<int16_t>(1))});
    return QryGnTexpr->IsEmpty() ? std::string() : QryGnTexpr->FieldByName("TEX_PROG").AsString();
  };
  auto registro = [this](const char* nombre) -> data::TField& {
    return QryRegLiqu->FieldByName(nombre);
  };
  const bool hayRegistro = QryRegLiqu->Active() && !QryRegLiqu->IsEmpty();

  if (Contexto.TipoCesa == 'D') {
    const long double devengos = SumaLista(QryDeven);
    const long double deducciones = SumaLista(QryDeduc);
    // Deductions are stored as positive amounts and subtracted here: accruals of 2,500 and
    // deductions of 300 give 2,200. Deductions above the accruals give a negative net, which is
    // passed on as it is.
    r.NetoAPag = zudaver::TextoMoneda(devengos - deducciones);
    std::string clausula;
    if (opciones.TextoExtingue) {
      // Without a leaving date the contract is said to end on the cut-off date. The clause starts
      // with a blank because it is appended straight to the program text.
      const data::TField& deja = QryEmpleado->FieldByName("FEC_DEJA");
      clausula = " del Contrato de Trabajo que al " +
                 (deja.IsNull() ? rtl::DateToStr(Contexto.FecCorte) : deja.AsString()) +
                 " queda extinguido.";
    }
    r.Literatu = textoPrograma() + clausula;
  } else if (Contexto.TipoCesa == 'P' || Contexto.TipoCesa == 'C') {
    // The sum of the record's two amounts, 1,000 and 120 giving 1,120. With no record the net
    // prints as zero.
    const long double pagado =
        hayRegistro ? registro("val_pces").AsFloat() + registro("val_pint").AsFloat() : 0;
    r.NetoAPag = zudaver::TextoMoneda(pagado);
    r.Literatu = textoPrograma();
  }

  // Without a record the line is still written, with the number and the date left blank.
  if (Contexto.TipoCesa == 'P')
    r.LineApro = "APROBACION DEL MINISTERIO DE TRABAJO RESOLUCION NUMERO:     " +
                 (hayRegistro ? registro("nro_auto").AsString() : std::string()) + " de " +
                 (hayRegistro ? zudaver::detalle::TextoFecha(registro("fec_auto")) : std::string());

  // Set first as the default: only a confirmed account replaces it, so a contract without one
  // keeps the cheque line.
  r.LineCheq = zudaver::LineaCheque();
  if (opciones.Consignacion) {
    // QryNmCuent is read only after this check has succeeded. When it fails the user is told only
    // if gBoFrAlert is on; otherwise the cheque line simply stands.
    if (VerificConsignac()) {
      r.LineCheq = "Suma consignada en su cuenta " +
                   QryNmCuent->FieldByName("NRO_CUEN").AsString() + " de Ahorros  del Banco " +
                   QryNmCuent->FieldByName("NOM_ENTI").AsString();
    } else if (gBoFrAlert) {
      // The only question inside report preparation: it waits until the user closes it.
      vcl::Application().MessageBox(
          "El empleado " + rtl::FloatToStr(QryEmpleado->FieldByName("COD_EMPL").AsFloat()) +
              " - Contrato: " + QryEmpleado->FieldByName("NRO_CONT").AsString() +
              " no tiene cuentas bancarias registradas en VNmCuent",
          "Reporte de Liquidación definitiva", vcl::MB_OK | vcl::MB_ICONWARNING | vcl::MB_TOPMOST);
    }
  }
  return r;
}

TVEncaLide TDtmZudaver::ObtenerEncablide(const TOpcionesLiquidacion& opciones) {
  TVEncaLide r;
  // With the option off both texts stay empty and the query isn't touched. With it on they are
  // always filled, if only to say that nothing was found.
  if (!opciones.DatosAdicionales) return r;
  hostpkg::SClientDataSet* q = QryEncablide;
  q->Close();
  q->Params().ParamByName("PSMCOD_EMPR").SetAsSmallInt(CodEmpresa());
  q->Params().ParamByName("PFLCOD_EMPL").SetAsFloat(QryEmpleado->FieldByName("COD_EMPL").AsFloat());
  q->Params()
      .ParamByName("PSTNRO_CONT")
      .SetAsString(QryEmpleado->FieldByName("NRO_CONT").AsString());
  q->Open();
  if (q->IsEmpty()) {
    r.Observa = "Nro. Bus: No Encontrado";
    r.CentroT = "Centro de Trabajo no Existe en la Base de Datos";
  } else {
    r.Observa = "Nro. Bus: " + q->FieldByName("OBS_ERV2").AsString();
    r.CentroT = "Centro de Trabajo: " + q->FieldByName("NOM_CENP").AsString();
  }
  return r;
}
