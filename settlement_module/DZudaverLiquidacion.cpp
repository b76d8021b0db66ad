// Worked days and settlement bases of the employee-contract current in QryEmpleado, and the text
// helpers of the settlement records.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/data/Filter.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "settlement_module/DZudaver.h"

// ------------------------------------------------------------------ texts of the records

namespace zudaver {

std::string TextoMoneda(long double pExValor) {
  return rtl::FloatToStrF(static_cast<double>(pExValor), rtl::TFloatFormat::ffCurrency, 12, 2);
}

std::string TextoMonedaCero() {
  return rtl::CurrentFormatSettings().CurrencyString + " 0.00";
}

std::string TextoAgrupado(long double pExValor) {
  return rtl::FormatFloat("#,##0.00", static_cast<double>(pExValor));
}

// The pieces add up to 21 + 21 + 6 + 17 + 4 + 2 + 3 + 23 = 97 characters. A changed gap moves
// every caption after it.
std::string LineaCheque() {
  return "Pagada con Cheque No." + std::string(21, ' ') + "Banco:" + std::string(17, ' ') + "C.P." +
         std::string(2, ' ') + "No." + std::string(23, ' ');
}

namespace detalle {

std::string NumeroFiltro(long double pExValor) {
  // Filter texts read numbers with a period, whatever the regional decimal separator.
  rtl::FormatSettings fs = rtl::CurrentFormatSettings();
  // The separator is changed on a local copy, so texts printed afterwards keep the regional one.
  fs.DecimalSeparator = '.';
  return rtl::FloatToStr(static_cast<double>(pExValor), fs);
}

std::string FiltroEmpleadoContrato(long double pExCodEmpl, const std::string& pStNroCont) {
  // The result has no outer parentheses, so callers narrow it by appending further "and ..."
  // terms, such as the concept type or code.
  return "cod_empl = " + NumeroFiltro(pExCodEmpl) +
         " and nro_cont = " + data::QuotedFilterText(pStNroCont);
}

std::string TextoNumero(const data::TField& f) {
  // Null is tested before the value is read, so a missing figure prints as blank and can be told
  // apart from a stored 0.
  return f.IsNull() ? std::string() : rtl::FloatToStr(f.AsFloat());
}

std::string TextoFecha(const data::TField& f) {
  return f.IsNull() ? std::string() : rtl::DateTimeToStr(f.AsDateTime());
}

}  // namespace detalle
}  // namespace zudaver

namespace {

// The reliquidation condition on the history part of the bonus-base query: one line of its own,
// so that a normal run gets the designed text back by removing it.
constexpr const char* kCondicionReliPrimas = "   AND A.OBS_ERVA LIKE :PSTOBS_RELI\n";

// Pads to two digits because the number is matched as text inside OBS_ERVA: 3 gives
// "%RELIQUIDACION DEFINITIVA 03%" and 12 gives "%RELIQUIDACION DEFINITIVA 12%". The outer % signs
// let other text stand around the phrase.
std::string PatronReliquidacion(int16_t pSmNroReli) {
  std::string numero = rtl::IntToStr(pSmNroReli);
  if (numero.size() < 2) numero.insert(0, 2 - numero.size(), '0');
  return "%RELIQUIDACION DEFINITIVA " + numero + "%";
}

// Gives QryNmBasesPrimas its text for the run: the designed one (normal run) or the designed one
// with the reliquidation condition in its NM_ACUMU part.
void TextoBasesPrimas(hostpkg::SClientDataSet* q, bool pBoReliquidacion) {
  std::string texto = q->CommandText();
  // The query's own text records which form it is in, so no separate flag has to be kept between
  // employees. The search needs the exact constant, including its leading blanks and line break.
  const bool conCondicion = texto.find(kCondicionReliPrimas) != std::string::npos;
  // When the text already suits the run, nothing is touched, and the query is neither closed nor
  // given a new text.
  if (conCondicion == pBoReliquidacion) return;
  q->Close();
  if (conCondicion) {
    texto = rtl::StringReplace(texto, kCondicionReliPrimas, "", rtl::rfReplaceAll);
  } else {
    // The condition must land inside the WHERE of the NM_ACUMU part, so it goes before whichever
    // comes first after that name: UNION or ORDER BY. A failed find yields npos, the largest
    // size_t, so the plain "<" also works when one of the two is absent.
    size_t fin = std::string::npos;
    const size_t historia = texto.find("NM_ACUMU");
    if (historia != std::string::npos) {
      fin = texto.find("UNION", historia);
      const size_t orden = texto.find("ORDER BY", historia);
      if (orden < fin) fin = orden;
    }
    // With no NM_ACUMU, or with nothing after it, the condition becomes the last line. The line
    // break is added first so that it does not run into the previous word.
    if (fin == std::string::npos) {
      if (!texto.empty() && texto.back() != '\n') texto += '\n';
      texto += kCondicionReliPrimas;
    } else {
      texto.insert(fin, kCondicionReliPrimas);
    }
  }
  q->SetCommandText(texto);
}

// Sum of val_base over the rows: accruals add, any other type subtracts.
long double SumaBases(hostpkg::SClientDataSet* q) {
  // Rows of 1,000 "I", 200 "I" and 50 "E" give 1,150. An empty dataset gives 0, the same as rows
  // that cancel out, so callers test IsEmpty first when they have a fallback source.
  long double suma = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    const long double v = q->FieldByName("val_base").AsFloat();
    if (q->FieldByName("tip_conc").AsString() == "I")
      suma += v;
    else
      suma -= v;
  }
  return suma;
}

}  // namespace

// ------------------------------------------------------------------ worked days

namespace {

// The field the worked days count from. The seniority date counts only for a definitive
// settlement under employer substitution; the Peru report always counts from the entry date.
const char* CampoInicio(const TContextoCorrida& contexto, const data::TDataSet& emp,
                        bool definitiva) {
  // All four conditions must hold for FEC_ANTI; failing one falls back to FEC_INGR. FechaFaltante
  // and ObtenerDiasTrab both choose through this function, so the date checked for null is the
  // same one the days are counted from.
  if (contexto.PaisEmpr != 6 && definitiva && contexto.TipoReporte == 0 &&
      emp.FieldByName("SUS_PATR").AsString() == "S")
    return "FEC_ANTI";
  return "FEC_INGR";
}

}  // namespace

// Drops the decimals and limits the code to the int32_t range before the cast, because converting
// an out-of-range double or a NaN to an integer is undefined in C++. So 12.9 gives 12,
// 3,000,000,000 gives 2,147,483,647 and NaN gives 0.
int32_t TDtmZudaver::CodigoProgreso(double pCodEmpl) {
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (std::isnan(pCodEmpl)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(pCodEmpl), kMin, kMax));
}

rtl::TDateTime TDtmZudaver::FechaDejacion() const {
  // A contract still open has no leaving date yet: it leaves on the payment date.
  const data::TField& deja = QryEmpleado->FieldByName("FEC_DEJA");
  return deja.IsNull() ? Contexto.FecCorte : deja.AsDateTime();
}

// Returns an empty text when the start date exists, and otherwise the message to show. It does not
// throw: ObtenerDiasTrab turns a non-empty text into the exception.
std::string TDtmZudaver::FechaFaltante(bool pBoDefinitiva) {
  const char* campo = CampoInicio(Contexto, *QryEmpleado, pBoDefinitiva);
  if (!QryEmpleado->FieldByName(campo).IsNull()) return {};
  const std::string nombre =
      std::string(campo) == "FEC_ANTI" ? "Fecha de Antiguedad" : "Fecha de ingreso";
  return "Empleado: " + rtl::FloatToStr(QryEmpleado->FieldByName("COD_EMPL").AsFloat()) +
         " - Contrato: " + QryEmpleado->FieldByName("NRO_CONT").AsString() +
         " - No tiene registrada la " + nombre + " (" + campo + "): no se liquida.";
}

// Counts the days between the start date and the rule's end date, adds the February adjustment,
// asks the application server for the days not worked and subtracts them. It raises an exception
// for a missing start date, a blank employee calendar under "Empleado" or a missing connection.
TVDiasTRab TDtmZudaver::ObtenerDiasTrab(const TOpcionesLiquidacion& opciones) {
  TVDiasTRab r;
  const int16_t empresa = CodEmpresa();
  const double codEmpl = QryEmpleado->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = QryEmpleado->FieldByName("NRO_CONT").AsString();

  // A missing start date would count from the calendar's day zero.
  const bool definitiva = opciones.Definitiva;
  if (const std::string falta = FechaFaltante(definitiva); !falta.empty())
    throw rtl::Exception(falta);
  const rtl::TDateTime inicio =
      QryEmpleado->FieldByName(CampoInicio(Contexto, *QryEmpleado, definitiva)).AsDateTime();

  // Done before the rule is examined, so QryFondos is refreshed for this employee even when the
  // rule is unknown. ObtenerCesanlide reopens it only if it is closed, and would otherwise search
  // the rows of an earlier employee.
  DtmGnLibre->ReConsultar(QryFondos, {rtl::Variant(empresa), rtl::Variant(codEmpl)});

  const std::string& regla = opciones.ReglaDias;
  const std::string diaToma = QryEmpleado->FieldByName("DIA_TOMA").AsString();
  int16_t dias = 0;
  std::string calendario;
  bool ajusteFebrero = false;
  // The rule is recognised by the caption's exact text, so a renamed or translated caption on the
  // form must be changed here too.
  if (regla == "Julianos") {
    dias = TDtmGnLibre::DiasEntre(inicio, Contexto.FecCorte, "A");
    calendario = "A";
  } else if (regla == "Comerciales") {
    dias = TDtmGnLibre::DiasEntre(inicio, Contexto.FecCorte, "C");
    calendario = "C";
    ajusteFebrero = true;
  } else if (regla == "Empleado") {
    if (rtl::Trim(diaToma).empty())
      throw rtl::Exception("Empleado: " + rtl::FloatToStr(codEmpl) + " - Contrato: " + nroCont +
                           " - No tiene registrado un calendario valido.");
    // This rule alone ends at the leaving date, or at the payment date for an open contract; the
    // other two end at the payment date. DiasEntre gets the whole DIA_TOMA text, while the server
    // gets only its first character.
    dias = TDtmGnLibre::DiasEntre(inicio, FechaDejacion(), diaToma);
    calendario = diaToma.substr(0, 1);
    ajusteFebrero = diaToma == "C";
  } else {
    // An unknown rule returns zero days without asking the server, so no connection is needed in
    // that case.
    return r;
  }

  // A start on the last day of February counts the missing days of a 30-day month.
  int16_t ajuste = 0;
  // The days are compared without their time part. A start on 28 February 2023 adds 2 and one on
  // 29 February 2024 adds 1, while 28 February 2024 is not the month's last day and adds nothing.
  if (ajusteFebrero && TDtmGnLibre::Month(inicio) == 2 &&
      std::floor(inicio.Val) == std::floor(TDtmGnLibre::UltimoDiaDelMes(inicio).Val)) {
    if (TDtmGnLibre::Day(inicio) == 28)
      ajuste = 2;
    else if (TDtmGnLibre::Day(inicio) == 29)
      ajuste = 1;
  }

  rtl::Variant salida;
  std::string error;
  // The server receives these eight values by position, so their order is part of the call.
  const rtl::Variant entrada =
      rtl::VarArrayOf({rtl::Variant(static_cast<int32_t>(empresa)), rtl::Variant(codEmpl),
                       rtl::Variant(nroCont), rtl::Variant(inicio), rtl::Variant(Contexto.FecCorte),
                       rtl::Variant(calendario), rtl::Variant("N"), rtl::Variant("S")});
  if (opciones.Conexion == nullptr)
    throw rtl::Exception(
        "No hay conexión con el servidor de aplicaciones para los días trabajados");
  // The days not worked are element 1 of the reply, read only when the call returns 0.
  if (opciones.Conexion->AppServer().Call("DiasTrabajados", entrada, salida, error) == 0)
    r.NoTrabaja = salida[1].AsDouble();

  // With 358 days counted, an adjustment of 2 and 4.5 days not worked, EnEmpresa is 360 and
  // Trabajado 355.5. Days not worked may have a fraction, so Trabajado is not an integer.
  r.EnEmpresa = static_cast<int16_t>(dias + ajuste);
  r.Trabajado = r.EnEmpresa - r.NoTrabaja;
  return r;
}

// ------------------------------------------------------------------ settlement bases

TVBaseLide TDtmZudaver::ObtenerBaseslide(const TOpcionesLiquidacion& opciones) {
  // Works in two stages: first the parts by concept from the pre-payroll rows, then the vacation
  // and bonus totals, which replace some of those parts with remainders. The second stage needs
  // the first one's SueldoBasi, AuxTranspo, Prima and PrimaT.
  TVBaseLide r;
  const int16_t empresa = CodEmpresa();
  const double codEmpl = QryEmpleado->FieldByName("COD_EMPL").AsFloat();
  const std::string nroCont = QryEmpleado->FieldByName("NRO_CONT").AsString();
  const bool reliquidacion = gSmNroReli > 0;
  auto concepto = [this](const char* campo) { return QryNmParco->FieldByName(campo).AsInteger(); };
  const int32_t codSuel = concepto("COD_SUEL");
  const int32_t codTran = concepto("COD_TRAN");
  const int32_t codPri1 = concepto("COD_PRI1");
  const int32_t codPri2 = concepto("COD_PRI2");
  const std::string filtro = zudaver::detalle::FiltroEmpleadoContrato(codEmpl, nroCont);

  r.MostrBases = true;
  r.MostrVacac = r.MostrSBasi = r.MostrATran = r.MostrSVari = r.MostrSProm = r.MostrPrima = true;

  auto* mov = QryPrenoIngYEgr;
  // Reads the row the cursor stands on, so it is valid only inside a loop over mov. The "V" result
  // feeds the vacation figures and the "P" result the bonus figures.
  auto baseFila = [this, mov](const char* proceso) {
    return calculaValBase(
        mov->FieldByName("cod_empl").AsFloat(), mov->FieldByName("nro_cont").AsString(), proceso,
        mov->FieldByName("fec_fina").AsDateTime(), mov->FieldByName("cod_conc").AsInteger());
  };

  if (QryNmPadef->FieldByName("RLD_LEBA").AsString() == "S") {
    r.SueldoProm = 0;
    r.PrimaP = 0;
    r.MostrSProm = false;
    long double variableVac = 0, variablePri = 0, totalVac = 0, totalPri = 0;
    // Incomes and deductions are walked separately because only incomes are split into salary,
    // transport and the rest. A deduction lowers the variable part and the total, never the salary
    // or transport figure.
    mov->SetFilter(filtro + " and tip_conc = 'I'");
    for (mov->First(); !mov->Eof(); mov->Next()) {
      const long double v = baseFila("V");
      const long double p = baseFila("P");
      const int32_t conc = mov->FieldByName("cod_conc").AsInteger();
      if (conc == codSuel) {
        r.SueldoBasi = v;
        r.Prima = p;
      } else if (conc == codTran) {
        r.AuxTranspo = v;
        r.PrimaT = p;
      } else {
        // With salary 1,000, transport 100, another income of 50 and a deduction of 20, the
        // variable part ends at 30 and the total at 1,130.
        variableVac += v;
        variablePri += p;
      }
      totalVac += v;
      totalPri += p;
    }
    mov->SetFilter(filtro + " and tip_conc = 'E'");
    for (mov->First(); !mov->Eof(); mov->Next()) {
      const long double v = baseFila("V");
      const long double p = baseFila("P");
      variableVac -= v;
      totalVac -= v;
      variablePri -= p;
      totalPri -= p;
    }
    r.SueldoVari = variableVac;
    r.SueldoProm = totalVac;
    r.PrimaV = variablePri;
    r.PrimaP = totalPri;
  } else {
    // Without this split there are no parts to print, so their four lines are hidden; the vacation
    // and bonus lines stay on until the checks below.
    r.MostrSBasi = r.MostrATran = r.MostrSVari = r.MostrSProm = false;
  }

  // The parts already computed are still returned; only the flag that shows the block is turned
  // off.
  if (!opciones.ImprimeBases) {
    r.MostrBases = false;
    return r;
  }

  const int32_t codVaca =
      opciones.VacacionesDefinitivas ? concepto("COD_VACR") : concepto("COD_VACD");
  bool hayVacaciones = false, hayPrima = false;
  rtl::TDateTime fecVaca, fecPrima;
  // The filter now takes in incomes and deductions again, since the vacation and bonus concepts
  // are sought by code alone. It stays set on return, with the cursor back on the first row.
  mov->SetFilter(filtro);
  for (mov->First(); !mov->Eof(); mov->Next()) {
    const int32_t conc = mov->FieldByName("cod_conc").AsInteger();
    if (conc == codVaca) {
      hayVacaciones = true;
      // If several rows carry the concept, the date of the last one walked is kept, and that date
      // selects the base rows below.
      fecVaca = mov->FieldByName("fec_fina").AsDateTime();
    }
    if (conc == codPri1 || conc == codPri2) {
      hayPrima = true;
      fecPrima = mov->FieldByName("fec_fina").AsDateTime();
    }
  }
  mov->First();

  if (!hayVacaciones && !hayPrima) {
    r.MostrBases = false;
    return r;
  }

  const rtl::Variant vEmpresa(empresa), vEmpl(codEmpl), vCont(nroCont), vCorte(Contexto.FecCorte);

  if (!hayVacaciones) {
    r.MostrVacac = false;
  } else {
    // Alternative source of the vacation base, read at the payment date. The parameters are filled
    // by position: company, employee, contract, date. No row means a base of 0.
    auto libroVacaciones = [&]() -> long double {
      QryBaseVaca->Close();
      QryBaseVaca->Params()[0].SetAsSmallInt(empresa);
      QryBaseVaca->Params()[1].SetAsFloat(codEmpl);
      QryBaseVaca->Params()[2].SetAsString(nroCont);
      QryBaseVaca->Params()[3].SetAsDateTime(Contexto.FecCorte);
      QryBaseVaca->Open();
      return QryBaseVaca->IsEmpty() ? 0 : QryBaseVaca->FieldByName("BASE").AsFloat();
    };
    long double base = 0;
    if (!reliquidacion) {
      const rtl::Variant vConc(static_cast<int16_t>(codVaca)), vFecha(fecVaca);
      // The same five values are passed twice, once for each half of the query's parameter list.
      DtmGnLibre->ReConsultar(QryNmBasesVacaciones, {vEmpresa, vEmpl, vCont, vConc, vFecha,
                                                     vEmpresa, vEmpl, vCont, vConc, vFecha});
      // A normal run prefers the detailed rows and turns to the book when there are none or when
      // EmpresaNit is set. A reliquidation goes straight to the book.
      if (QryNmBasesVacaciones->IsEmpty() || Contexto.EmpresaNit)
        base = libroVacaciones();
      else
        base = SumaBases(QryNmBasesVacaciones);
    } else {
      base = libroVacaciones();
    }
    r.Vacaciones = base;
    if (reliquidacion) {
      QrySueVaca->Close();
      QrySueVaca->Params()[0].SetAsSmallInt(empresa);
      QrySueVaca->Params()[1].SetAsFloat(codEmpl);
      QrySueVaca->Params()[2].SetAsString(nroCont);
      QrySueVaca->Params()[3].SetAsDateTime(Contexto.FecCorte);
      QrySueVaca->Open();
      // This must come before the remainder below, which subtracts SueldoBasi. A reliquidation
      // takes the salary from this query, replacing the one found in the pre-payroll rows.
      r.SueldoBasi = QrySueVaca->IsEmpty() ? 0 : QrySueVaca->FieldByName("ULT_SUEL").AsFloat();
    }
    // The variable part is whatever the base holds beyond salary and transport, so the three
    // printed parts always add up to it: a base of 1,300 less 1,000 and 100 leaves 200.
    r.SueldoVari = base - r.SueldoBasi - r.AuxTranspo;
    r.SueldoProm = base;
  }

  if (!hayPrima) {
    r.MostrPrima = false;
  } else {
    // A reliquidation looks for bonuses at the payment date, not at the closing date of the
    // pre-payroll row.
    if (reliquidacion) fecPrima = Contexto.FecCorte;
    // The text must be settled before the values are passed, because it decides whether the query
    // has the :PSTOBS_RELI parameter. The pattern is added to the values in that same case only.
    TextoBasesPrimas(QryNmBasesPrimas, reliquidacion);
    const rtl::Variant vPri1(static_cast<int16_t>(codPri1)), vPri2(static_cast<int16_t>(codPri2)),
        vFecha(fecPrima);
    std::vector<rtl::Variant> valores = {vEmpresa, vEmpl, vCont, vPri1, vPri2, vFecha,
                                         vEmpresa, vEmpl, vCont, vPri1, vPri2, vFecha};
    if (reliquidacion) valores.emplace_back(PatronReliquidacion(gSmNroReli));
    DtmGnLibre->ReConsultar(QryNmBasesPrimas, valores);

    long double base = 0;
    if (QryNmBasesPrimas->IsEmpty()) {
      QryBasePrim->Close();
      QryBasePrim->SetCommandText(
          "SELECT BAS_LIQU, COD_CONC FROM NM_PRIMA\n"
          " WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT\n"
          "   AND FEC_PAGO = :FECPAGO\n"
          "   AND TIP_LPRI IN (:P_TIP_LPRI, :P_TIP_LPR1, :P_TIP_LPR2)\n"
          // The first row of the bonus concept is taken: the latest half-year, and of one half
          // the row registered last.
          " ORDER BY FEC_HAST DESC, FEC_DESD DESC, RMT_PRIM DESC\n");
      auto& p = QryBasePrim->Params();
      p[0].SetAsSmallInt(empresa);
      p[1].SetAsFloat(codEmpl);
      p[2].SetAsString(nroCont);
      p[3].SetAsDateTime(Contexto.FecCorte);
      p.ParamByName("P_TIP_LPRI").SetAsString("D");
      p.ParamByName("P_TIP_LPR1").SetAsString("S");
      p.ParamByName("P_TIP_LPR2").SetAsString("R");
      QryBasePrim->Open();
      // The base stays 0 when no row carries the first bonus concept.
      if (QryBasePrim->Locate("cod_conc", rtl::Variant(codPri1)))
        base = QryBasePrim->FieldByName("BAS_LIQU").AsFloat();
    } else {
      base = SumaBases(QryNmBasesPrimas);
    }
    r.Primas = base;
    // Clearing the salary part first moves its amount into the variable part. With a base of 900,
    // Prima 600 and PrimaT 50, PrimaV is 250 in a normal run and 850 in a reliquidation.
    if (reliquidacion) r.Prima = 0;
    r.PrimaV = base - r.Prima - r.PrimaT;
    r.PrimaP = base;
  }
  return r;
}
