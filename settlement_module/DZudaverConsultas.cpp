// Lookups and value helpers of the settlement data module: names, register and bases, concept
// values, the bank-account check, the single-value query, brackets and accrual periods.
#include <cctype>
#include <cmath>

#include "general_library/UGnLibre.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "settlement_module/DZudaver.h"

namespace {

using rtl::Variant;

// The first row's value of a field, 0 when the dataset has no row or the value is null.
long double PrimerValor(data::TDataSet* ds, const char* campo) {
  if (ds->IsEmpty()) return 0;
  ds->First();
  const data::TField& f = ds->FieldByName(campo);
  return f.IsNull() ? 0 : static_cast<long double>(f.AsFloat());
}

// A table or column name of the fixed book calls: letters, digits and underscores only.
void ExigirNombre(const std::string& nombre) {
  bool valido = !nombre.empty();
  for (char c : nombre)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') valido = false;
  if (!valido) throw rtl::Exception("Nombre de tabla o columna no válido: '" + nombre + "'");
}

}  // namespace

// ------------------------------------------------------------------ names

std::string TDtmZudaver::NombreCcost(int16_t pSmCodCcos) {
  DtmGnLibre->ReConsultar(QryGnCcost, {Variant(CodEmpresa()), Variant(pSmCodCcos)}, true);
  if (QryGnCcost->IsEmpty() || QryGnCcost->FieldByName("NOM_CCOS").IsNull()) return "";
  return rtl::Trim(QryGnCcost->FieldByName("NOM_CCOS").AsString());
}

std::string TDtmZudaver::NombreTercero(long double pExCodTerc) {
  AbrirTemporal(
      "SELECT NOM_TERC, APE_TERC FROM GN_TERCE WHERE COD_EMPR = :P_COD_EMPR AND COD_TERC = "
      ":P_COD_TERC");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(CodEmpresa());
  QryTemporal->Params().ParamByName("P_COD_TERC").SetAsFloat(static_cast<double>(pExCodTerc));
  QryTemporal->Open();
  if (QryTemporal->IsEmpty()) return "";
  return rtl::Trim(rtl::Trim(QryTemporal->FieldByName("NOM_TERC").AsString()) + " " +
                   rtl::Trim(QryTemporal->FieldByName("APE_TERC").AsString()));
}

std::string TDtmZudaver::NombreEstadoCargo(const std::string& pStCodigoEstadoCargo) {
  if (!QryNmEscar->Active()) return "";
  if (!QryNmEscar->Locate("COD_ESCA", Variant(pStCodigoEstadoCargo))) return "";
  return rtl::Trim(QryNmEscar->FieldByName("NOM_ESCA").AsString());
}

std::string TDtmZudaver::CargoRelacionado(const std::string& pStCodCare) {
  DtmGnLibre->ReConsultar(QryCare, {Variant(CodEmpresa()), Variant(pStCodCare)});
  if (QryCare->IsEmpty()) return "";
  return rtl::Trim(QryCare->FieldByName("NOM_CARE").AsString());
}

// ------------------------------------------------------------------ register and bases

int32_t TDtmZudaver::MaximoRmtCesa(long double pExCodEmpl, const std::string& pStNroCont) {
  AbrirTemporal(
      "SELECT MAX(RMT_CESA) MAXIMO FROM NM_CESAN\n"
      " WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(CodEmpresa());
  QryTemporal->Params().ParamByName("P_COD_EMPL").SetAsFloat(static_cast<double>(pExCodEmpl));
  QryTemporal->Params().ParamByName("P_NRO_CONT").SetAsString(pStNroCont);
  QryTemporal->Open();
  if (QryTemporal->IsEmpty() || QryTemporal->FieldByName("MAXIMO").IsNull()) return 0;
  return QryTemporal->FieldByName("MAXIMO").AsInteger();
}

long double TDtmZudaver::calculaValBase(long double pExCodEmpl, const std::string& pStNroCont,
                                        const std::string& pStProceso, rtl::TDateTime pDtFecLiqu,
                                        int32_t pSmCodConc) {
  DtmGnLibre->ReConsultar(
      QryValBases,
      {Variant(CodEmpresa()), Variant(static_cast<double>(pExCodEmpl)), Variant(pStNroCont),
       Variant(pDtFecLiqu), Variant(pSmCodConc), Variant(pStProceso)});
  return PrimerValor(QryValBases, "VAL_BASE");
}

// ------------------------------------------------------------------ day split

void TDtmZudaver::AnoMesDia(long double TotDias, int32_t& Anos, int32_t& Meses, int32_t& Dias) {
  Anos = static_cast<int32_t>(std::trunc(TotDias / 360));
  Meses = static_cast<int32_t>(std::trunc((TotDias - 360.0L * Anos) / 30));
  Dias = static_cast<int32_t>(std::trunc(TotDias - 360.0L * Anos - 30.0L * Meses));
}

// ------------------------------------------------------------------ concept values

TValorConcepto TDtmZudaver::ValorDeConcepto(long double CodEmpl, const std::string& NroCont,
                                            int32_t CodConc) {
  const std::vector<Variant> valores = {Variant(CodEmpresa()),
                                        Variant(static_cast<double>(CodEmpl)), Variant(NroCont),
                                        Variant(CodConc)};
  TValorConcepto r;
  DtmGnLibre->ReConsultar(QryNmPreno, valores, true);
  r.Valor = PrimerValor(QryNmPreno, "VAL_ACUM");
  DtmGnLibre->ReConsultar(QryNmAcumu, valores, true);
  r.Valor += PrimerValor(QryNmAcumu, "VAL_ACUM");

  DtmGnLibre->ReConsultar(QryNmConce, {Variant(CodEmpresa()), Variant(CodConc)}, true);
  if (!QryNmConce->IsEmpty()) r.Nombre = rtl::Trim(QryNmConce->FieldByName("NOM_CONC").AsString());

  // Neither run has the concept: the values of an empty row.
  data::TDataSet* fuente = QryNmPreno->IsEmpty() ? QryNmAcumu : QryNmPreno;
  if (!fuente->IsEmpty()) {
    fuente->First();
    r.FecAcum = fuente->FieldByName("FEC_ACUM").AsDateTime();
    r.Cantidad = fuente->FieldByName("CAN_ACUM").AsFloat();
  }
  return r;
}

long double TDtmZudaver::ValConcepto(int32_t InCodConc, long double ExCodEmpl,
                                     const std::string& StNroCont, rtl::TDateTime DtFecInic,
                                     rtl::TDateTime DtFecFina) {
  long double total = 0;
  for (const char* tabla : {"NM_ACUMU", "NM_PRENO"}) {
    AbrirTemporal(std::string("SELECT SUM(VAL_ACUM) VAL_ACUM FROM ") + tabla +
                  "\n"
                  " WHERE COD_EMPR = :P_COD_EMPR AND COD_CONC = :P_COD_CONC\n"
                  "   AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT\n"
                  "   AND FEC_ACUM BETWEEN :P_FEC_INIC AND :P_FEC_FINA AND TIP_NOMI <> "
                  ":P_TIP_NOMI");
    data::TParams& p = QryTemporal->Params();
    p.ParamByName("P_COD_EMPR").SetAsSmallInt(CodEmpresa());
    p.ParamByName("P_COD_CONC").SetAsSmallInt(static_cast<int16_t>(InCodConc));
    p.ParamByName("P_COD_EMPL").SetAsFloat(static_cast<double>(ExCodEmpl));
    p.ParamByName("P_NRO_CONT").SetAsString(StNroCont);
    p.ParamByName("P_FEC_INIC").SetAsDate(DtFecInic);
    p.ParamByName("P_FEC_FINA").SetAsDate(DtFecFina);
    p.ParamByName("P_TIP_NOMI").SetAsString("D");
    QryTemporal->Open();
    total += PrimerValor(QryTemporal, "VAL_ACUM");
  }
  return total;
}

long double TDtmZudaver::NmCalBaseEspecial(int32_t InCodProt, long double ExCodEmpl,
                                           const std::string& StNroCont, rtl::TDateTime DtFecIni,
                                           rtl::TDateTime DtFecFin) {
  AbrirTemporal(
      "SELECT c.cod_conc, c.tip_conc, b.por_prom FROM nm_tprot a, nm_proto b, nm_conce c\n"
      " WHERE a.cod_empr = :P_COD_EMPR AND a.cod_prot = :P_COD_PROT\n"
      "   AND b.cod_empr = a.cod_empr AND b.cod_prot = a.cod_prot\n"
      "   AND c.cod_empr = b.cod_empr AND c.cod_conc = b.cod_conc");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(CodEmpresa());
  QryTemporal->Params().ParamByName("P_COD_PROT").SetAsInteger(InCodProt);
  QryTemporal->Open();
  // The prototype's concepts are read first: each concept's value reuses QryTemporal.
  struct Concepto {
    int32_t codigo;
    bool devengo;
    long double porcentaje;
  };
  std::vector<Concepto> conceptos;
  for (QryTemporal->First(); !QryTemporal->Eof(); QryTemporal->Next())
    conceptos.push_back({QryTemporal->FieldByName("cod_conc").AsInteger(),
                         QryTemporal->FieldByName("tip_conc").AsString() == "I",
                         QryTemporal->FieldByName("por_prom").AsFloat()});
  long double total = 0;
  for (const Concepto& c : conceptos) {
    const long double v =
        ValConcepto(c.codigo, ExCodEmpl, StNroCont, DtFecIni, DtFecFin) * c.porcentaje / 100;
    total += c.devengo ? v : -v;
  }
  return total;
}

// ------------------------------------------------------------------ consignment check

bool TDtmZudaver::VerificConsignac() {
  DtmGnLibre->ReConsultar(
      QryNmCuent,
      {Variant(CodEmpresa()), Variant(QryEmpleado->FieldByName("COD_EMPL").AsFloat()),
       Variant(QryEmpleado->FieldByName("NRO_CONT").AsString()), Variant("BAN")},
      true);
  return !QryNmCuent->IsEmpty();
}

// ------------------------------------------------------------------ single value

rtl::Variant TDtmZudaver::Buscar(const std::string& SQL, const std::vector<rtl::Variant>& Valores) {
  Variant resultado = Variant::Null();
  hostpkg::TFrmFormaProcesos* forma = FormaPrincipal();
  if (!forma || !forma->QryConsulta)
    throw rtl::Exception("Buscar: no existe el formulario principal");
  hostpkg::SClientDataSet* qry = forma->QryConsulta;
  qry->Close();
  qry->SetCommandText(SQL);
  if (qry->Params().Count() != Valores.size())
    throw rtl::Exception("El número de parametros es diferente al número de valores");
  for (size_t i = 0; i < Valores.size(); ++i) {
    data::TParam& p = qry->Params()[i];
    const Variant& v = Valores[i];
    switch (v.Type()) {
      case rtl::VarType::SmallInt:
      case rtl::VarType::Integer:
      case rtl::VarType::Byte:
      case rtl::VarType::Word:
      case rtl::VarType::LongWord:
        p.SetAsInteger(v.AsInteger());
        break;
      case rtl::VarType::Double:
      case rtl::VarType::Single:
      case rtl::VarType::Currency:
        p.SetAsFloat(v.AsDouble());
        break;
      case rtl::VarType::Date:
        p.SetAsDateTime(v.AsDateTime());
        break;
      case rtl::VarType::String:
        if (rtl::Trim(v.AsString()).empty())
          p.Clear();
        else
          p.SetAsString(v.AsString());
        break;
      default:
        p.Clear();
        break;
    }
  }
  qry->Open();
  if (!qry->IsEmpty()) resultado = qry->Fields()[0].Value();
  return resultado;
}

// ------------------------------------------------------------------ brackets

void TDtmZudaver::Rango(int32_t Codigo, long double Valor, long double& Porcentaje,
                        long double& ValorInicial, long double& ValorFinal,
                        long double& Diferencia) {
  Porcentaje = ValorInicial = ValorFinal = -1;
  AbrirTemporal(
      "SELECT INC_LIMI, INC_LIMS FROM NM_RANGO WHERE COD_EMPR = :P_COD_EMPR AND COD_RANG = "
      ":P_COD_RANG");
  QryTemporal->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(CodEmpresa());
  QryTemporal->Params().ParamByName("P_COD_RANG").SetAsSmallInt(static_cast<int16_t>(Codigo));
  QryTemporal->Open();
  if (QryTemporal->IsEmpty()) return;
  const bool incluyeInferior = rtl::Trim(QryTemporal->FieldByName("INC_LIMI").AsString()) == "S";
  const bool incluyeSuperior = rtl::Trim(QryTemporal->FieldByName("INC_LIMS").AsString()) == "S";

  const std::string sql =
      std::string("SELECT * FROM NM_DERAN WHERE COD_EMPR = :COD_EMPR AND COD_RANG = :COD_RANG") +
      " AND VAL_INIC " + (incluyeInferior ? "<=" : "<") + " :VALOR1" + " AND VAL_FINA " +
      (incluyeSuperior ? ">=" : ">") + " :VALOR2 ORDER BY VAL_INIC, SEC_RANG";
  const double valor = static_cast<double>(Valor);
  Buscar(sql, {Variant(CodEmpresa()), Variant(Codigo), Variant(valor), Variant(valor)});
  hostpkg::SClientDataSet* qry = FormaPrincipal()->QryConsulta;
  if (qry->IsEmpty()) return;
  qry->First();
  Porcentaje = qry->FieldByName("POR_RANG").AsFloat();
  ValorInicial = qry->FieldByName("VAL_INIC").AsFloat();
  ValorFinal = qry->FieldByName("VAL_FINA").AsFloat();
  Diferencia = Valor - ValorInicial + (incluyeInferior ? 1 : 0);
}

// ------------------------------------------------------------------ accrual period

TPeriodoDevengado TDtmZudaver::FechasDevengados() {
  TPeriodoDevengado r;
  const rtl::TDateTime fina = QryDeven->FieldByName("fec_fina").AsDateTime();
  r.Hasta = rtl::DateToStr(fina);

  const int32_t concepto = QryDeven->FieldByName("cod_conc").AsInteger();
  if (concepto == 1007) {
    // The Monday of the Sunday-to-Saturday week of the end date.
    r.Desde = rtl::DateToStr(fina - (rtl::DayOfWeek(fina) - 2));
    return r;
  }
  r.Desde = rtl::DateToStr(QryDeven->FieldByName("fec_inic").AsDateTime());

  auto es = [&](std::initializer_list<const char*> campos) {
    if (!QryNmParcoConc->Active() || QryNmParcoConc->IsEmpty()) return false;
    for (const char* c : campos) {
      const data::TField& f = QryNmParcoConc->FieldByName(c);
      if (!f.IsNull() && f.AsInteger() == concepto) return true;
    }
    return false;
  };
  // The books are read for the run's payment date.
  const rtl::TDateTime pago = Contexto.FecCorte;
  if (es({"COD_PRI1", "COD_PRI2"}))
    r = ConsultaLibros("NM_PRIMA", "FEC_DESD", "FEC_HAST", "FEC_PAGO", pago);
  if (es({"COD_VACT", "COD_VACD", "COD_VACR"}))
    r = ConsultaLibros("NM_VACAC", "FEC_CAU1", "FEC_CAU2", "FEC_PAGO", pago);
  if (es({"COD_CESA", "COD_CESD", "COD_INTC", "COD_INDE"}))
    r = ConsultaLibros("NM_CESAN", "FEC_DESD", "FEC_HAST", "FEC_CESA", pago);
  return r;
}

TPeriodoDevengado TDtmZudaver::ConsultaLibros(const std::string& pnomtabla,
                                              const std::string& pcampo1,
                                              const std::string& pcampo2,
                                              const std::string& pcamwhere,
                                              rtl::TDateTime pfecpago) {
  for (const std::string* n : {&pnomtabla, &pcampo1, &pcampo2, &pcamwhere}) ExigirNombre(*n);
  // The book row belongs to the employee-contract of the current accrual row: every book keys
  // on it, and another employee's row of the same payment date would give foreign dates.
  const bool porEmpleado = QryDeven->Active() && !QryDeven->IsEmpty();
  std::string sql = "SELECT " + pcampo1 + ", " + pcampo2 + " FROM " + pnomtabla +
                    " WHERE COD_EMPR = :PCODEMPR AND " + pcamwhere + " = :PFECPAGO";
  if (porEmpleado) sql += " AND COD_EMPL = :PCODEMPL AND NRO_CONT = :PNROCONT";
  // The first row is read: both dates order it, so that rows of one start give one answer.
  sql += " ORDER BY " + pcampo1 + ", " + pcampo2;
  AbrirTemporal(sql);
  QryTemporal->Params().ParamByName("PCODEMPR").SetAsInteger(CodEmpresa());
  QryTemporal->Params().ParamByName("PFECPAGO").SetAsDateTime(pfecpago);
  if (porEmpleado) {
    QryTemporal->Params()
        .ParamByName("PCODEMPL")
        .SetAsFloat(QryDeven->FieldByName("COD_EMPL").AsFloat());
    QryTemporal->Params()
        .ParamByName("PNROCONT")
        .SetAsString(QryDeven->FieldByName("NRO_CONT").AsString());
  }
  QryTemporal->Open();
  TPeriodoDevengado r;
  if (QryTemporal->IsEmpty()) return r;
  QryTemporal->First();
  r.Desde = QryTemporal->Fields()[0].AsString();
  r.Hasta = QryTemporal->Fields()[1].AsString();
  return r;
}
