// The settlement data module `TDtmZudaver` (global `DtmZudaver`): the queries of the payroll
// database and the settlement computations, and the run context globals declared by its unit.
// Created second by the module's start-up, after the general library's data module.
//
// API overview
// ------------
// Every dataset of the stream (streams/DZudaver.yaml) is a public member of the same name, set
// once the stream is loaded. The database datasets name "FrmZudaver.DCOMCnction" as their
// remote server: the main form (or, in tests, any root registered under the name FrmZudaver
// whose class is the host's process form) must exist before they are opened.
//   DtmZudaver->pAbrirQuery();                          // employee list of the selected company
//   DtmZudaver->CalcularFechasPeriodo(codPare, gDtPerIni, gDtPerFin);
//   DtmZudaver->ReConsultarQryPreno();                  // movement list and register text
//   if (!DtmZudaver->FiltQryEmpleado()) ...;            // definitive runs only
//   DtmZudaver->CopiarEmpleadosTemporal();              // print list QryLocal
//   TValorConcepto v = DtmZudaver->ValorDeConcepto(codEmpl, nroCont, codConc);  // v.Valor, ...
//   DtmZudaver->Buscar("SELECT X FROM T WHERE A = :A", {valor});
// Company and payroll-period values are read from the shared application object's tag (the
// company) and the run context globals below.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/CZudaverTextos.h"
#include "settlement_module/DZudaverLiquidacion.h"

class TqsProcesoLocal;
namespace hostpkg {
class TFrmFormaProcesos;
}

// What ValorDeConcepto reads of a concept: the value, and beside it the concept's trimmed name
// and the accumulation date and quantity of the row it was read from (an empty date and 0 when
// neither run has the concept).
struct TValorConcepto {
  long double Valor = 0;
  std::string Nombre;
  rtl::TDateTime FecAcum;
  long double Cantidad = 0;
};

// The accrual period of an accrual row, as the report prints it ("" where a book has no row).
struct TPeriodoDevengado {
  std::string Desde;
  std::string Hasta;
};

// The run's context as one value: what the main form's run fills (the payment date and its
// payroll period, the kinds of settlement and of report, the company's country, the payroll
// types, the reliquidation number, the flags) and the computations read. Each data module holds
// its own (TDtmZudaver::Contexto); the unit globals below are names for the members of the current
// data module's context (DtmZudaver), so the code reads as before and no copy can drift apart.
struct TContextoCorrida {
  rtl::TDateTime FecCorte;  // payment date
  rtl::TDateTime PerIni;    // payroll period containing the payment date
  rtl::TDateTime PerFin;
  char TipoCesa = 'D';        // 'D' definitive, 'P' partial, 'C' consigned
  int16_t TipoReporte = 0;    // 0 definitive settlement, 1 returnable implements
  int16_t PaisEmpr = 0;       // country code of the selected company; 6 is Peru
  int16_t NroReli = -1;       // reliquidation number, -1 for a normal settlement
  std::string TipoNomi;       // payroll-type list of the movement query: "'D'" or "'C'"
  bool ImprConcFijo = false;  // print the employee's fixed concepts
  bool EmpresaNit = false;    // the company at creation has the special tax identifier
  bool FiltroHost = false;    // the host's employee filter waits for the list's first opening
};

class TDtmZudaver : public vcl::TDataModule {
 public:
  explicit TDtmZudaver(rtl::TComponent* AOwner);
  ~TDtmZudaver() override;
  std::string ClassName() const override { return "TDtmZudaver"; }

  // The companies and tax identifier treated apart: the module's settings, set by the module's
  // entry from its settings file before the main form is created.
  zudaver::TAjustesLiquidacion Ajustes;

  // ---- the module's fields
  // The run's context; a new data module starts a normal settlement.
  TContextoCorrida Contexto;
  // Sets the whole context in one step: the main form's run and company change call it.
  void FijarContexto(const TContextoCorrida& c) { Contexto = c; }
  // Reliquidation number of the run, -1 for a normal settlement.
  int16_t& gSmNroReli = Contexto.NroReli;
  // The employee list's designed filter.
  std::string gStFiltQryEmpleado;
  // "Utiliza Cargo Relacionado".
  bool gBoUtlCarRela = false;
  // State shared by the severance, accrual and deduction routines.
  bool gBoVisible = false;
  // Set when the template report opens its employee dataset.
  bool gBoFrAlert = false;
  // The employee has rows of the frozen-severance concept.
  bool gBoParcoCodCscg = false;
  // The frozen-severance value.
  long double gExValCesCong = 0;
  // The run's options, taken from the main form once when the run starts; the reports hand them
  // to the computations for every employee of the run.
  TOpcionesLiquidacion Opciones;
  // The run's process object (owned by the main form).
  TqsProcesoLocal* gqsProcesoLocal = nullptr;

  // ---- datasets of the stream (owned by the module)
  // The employee list and its data source.
  hostpkg::SClientDataSet* QryEmpleado = nullptr;
  data::TDataSource* DtsEmpleado = nullptr;
  // Run lists: print list (in memory), movement list, register, period, ad-hoc dataset.
  data::TClientDataSet* QryLocal = nullptr;
  hostpkg::SClientDataSet* QryPrenoIngYEgr = nullptr;
  data::TDataSource* DtsPrenoIngYEgr = nullptr;
  hostpkg::SClientDataSet* QryRegLiqu = nullptr;
  hostpkg::SClientDataSet* QryNmPerio = nullptr;
  hostpkg::SClientDataSet* QryTemporal = nullptr;
  // Company parameters and lookups (re-opened at each company change by the main form).
  hostpkg::SClientDataSet* QryEmpresa = nullptr;
  hostpkg::SClientDataSet* QryNmParco = nullptr;
  hostpkg::SClientDataSet* QryNmParcoConc = nullptr;
  hostpkg::SClientDataSet* QryNmPadef = nullptr;
  hostpkg::SClientDataSet* QryNmParss = nullptr;
  hostpkg::SClientDataSet* QryConcParco1 = nullptr;
  hostpkg::SClientDataSet* QryConcParco2 = nullptr;
  hostpkg::SClientDataSet* QryConcParco3 = nullptr;
  hostpkg::SClientDataSet* QryNmEscar = nullptr;
  hostpkg::SClientDataSet* QryNmMdeja = nullptr;
  hostpkg::SClientDataSet* QryBiCargo = nullptr;
  hostpkg::SClientDataSet* QryNmConce = nullptr;
  hostpkg::SClientDataSet* QryValidaEmpre = nullptr;
  // Per employee-contract.
  hostpkg::SClientDataSet* QryObservaciones = nullptr;
  hostpkg::SClientDataSet* QryEncablide = nullptr;  // header texts of ObtenerEncablide
  hostpkg::SClientDataSet* QryBiEntpr = nullptr;
  data::TDataSource* DtsBiEntPr = nullptr;
  data::TField* QryBiEntprVAL_PREN = nullptr;
  hostpkg::SClientDataSet* QrySueldo = nullptr;
  hostpkg::SClientDataSet* QryFondos = nullptr;
  hostpkg::SClientDataSet* QryNmCuent = nullptr;
  hostpkg::SClientDataSet* QryNmSuspg = nullptr;
  hostpkg::SClientDataSet* QryNmPesun = nullptr;
  hostpkg::SClientDataSet* QryGnNivel = nullptr;
  hostpkg::SClientDataSet* QryGnInfsc = nullptr;
  hostpkg::SClientDataSet* QryGnTexpr = nullptr;
  hostpkg::SClientDataSet* QryGnCcost = nullptr;
  hostpkg::SClientDataSet* QryCare = nullptr;
  // Settlement register, movements and bases.
  hostpkg::SClientDataSet* QrySumCesan = nullptr;
  hostpkg::SClientDataSet* QrySumCesanParc = nullptr;
  hostpkg::SClientDataSet* QryNmCesan = nullptr;
  hostpkg::SClientDataSet* QryNmPreno = nullptr;
  hostpkg::SClientDataSet* QryNmAcumu = nullptr;
  hostpkg::SClientDataSet* QryDeven = nullptr;
  hostpkg::SClientDataSet* QryDeduc = nullptr;
  hostpkg::SClientDataSet* QryValBases = nullptr;
  hostpkg::SClientDataSet* QryNmVacac = nullptr;
  // Settlement bases and the datasets of the Peru report.
  hostpkg::SClientDataSet* QryNmBasesVacaciones = nullptr;
  hostpkg::SClientDataSet* QryNmBasesPrimas = nullptr;
  hostpkg::SClientDataSet* QryNmBasesPrimasPeru = nullptr;
  hostpkg::SClientDataSet* QryNmCesantias = nullptr;
  hostpkg::SClientDataSet* QryBasePrim = nullptr;
  hostpkg::SClientDataSet* QryBaseVaca = nullptr;
  hostpkg::SClientDataSet* QrySueVaca = nullptr;
  hostpkg::SClientDataSet* QryNmPlipr = nullptr;
  hostpkg::SClientDataSet* QryNmConceAfp = nullptr;
  hostpkg::SClientDataSet* QryOtrasDeduc = nullptr;
  hostpkg::SClientDataSet* QryParametro = nullptr;
  hostpkg::SClientDataSet* QryNmProld = nullptr;
  hostpkg::SClientDataSet* QryNmBepro = nullptr;
  hostpkg::SClientDataSet* QryNmEpard = nullptr;
  hostpkg::SClientDataSet* QryNmEcsri = nullptr;

  // ---- employee list, payroll period and movements
  // Opens QryEmpleado for the selected company: with the host's command-line filter at the
  // first opening when gBoFiltroHost is set, else empty (COD_EMPL = -1) for query-by-example.
  // A host filter that does not fit the accepted form raises rtl::Exception (list stays closed).
  void pAbrirQuery();
  // The payroll period of pSmCodPare containing gDtFecCorte; both bounds unchanged when none.
  void CalcularFechasPeriodo(int16_t pSmCodPare, rtl::TDateTime& pDtFecInic,
                             rtl::TDateTime& pDtFecFina);
  // Builds and opens QryPrenoIngYEgr for the run (gChTipoCesa, gSmNroReli, gStTipoNomi,
  // gDtPerIni..gDtPerFin) and gives QryRegLiqu its text (not opened). Raises "No Existe Código
  // de Conceptos e Intereses Asociados" when the company has neither concept.
  void ReConsultarQryPreno();
  // Filters QryEmpleado to the employee-contracts with movements paid on gDtFecCorte; false
  // when the movement list is closed or empty.
  bool FiltQryEmpleado();
  // Refills QryLocal with the employee-contracts that have data, one progress step each.
  void CopiarEmpleadosTemporal();

  // ---- event handlers (bound by name in the stream)
  void DtmZudalixCreate(rtl::TComponent* Sender);
  void DtsEmpleadoDataChange(rtl::TComponent* Sender, data::TField* Field);
  void QryEmpleadoBeforeOpen(data::TDataSet* DataSet);
  void QryEmpleadoAfterScroll(data::TDataSet* DataSet);
  void QryEmpleadoCalcFields(data::TDataSet* DataSet);
  void QryLocalAfterScroll(data::TDataSet* DataSet);
  void QrySueldoBeforeOpen(data::TDataSet* DataSet);
  void QryDeducCalcFields(data::TDataSet* DataSet);
  void QryEmpleadotip_contGetText(data::TField* Sender, std::string& Text, bool DisplayText);
  void QryEmpleadotip_docuGetText(data::TField* Sender, std::string& Text, bool DisplayText);
  void QryRegLiqutip_cesaGetText(data::TField* Sender, std::string& Text, bool DisplayText);

  // ---- lookups and value helpers (company = the application object's tag)
  // NOM_CCOS of the cost centre, trimmed; "" when none.
  std::string NombreCcost(int16_t pSmCodCcos);
  // "NOM_TERC APE_TERC" of the third party, trimmed; "" when none.
  std::string NombreTercero(long double pExCodTerc);
  // NOM_ESCA of QryNmEscar (already open) for the code, trimmed; "" when none.
  std::string NombreEstadoCargo(const std::string& pStCodigoEstadoCargo);
  // NOM_CARE of the related position, trimmed; "" when none (no round trip for the same code).
  std::string CargoRelacionado(const std::string& pStCodCare);
  // Highest RMT_CESA of the employee-contract's register; 0 when none.
  int32_t MaximoRmtCesa(long double pExCodEmpl, const std::string& pStNroCont);
  // VAL_BASE of NM_BASES; 0 when none or null.
  long double calculaValBase(long double pExCodEmpl, const std::string& pStNroCont,
                             const std::string& pStProceso, rtl::TDateTime pDtFecLiqu,
                             int32_t pSmCodConc);
  // Splits a day count into years of 360 and months of 30 days.
  static void AnoMesDia(long double TotDias, int32_t& Anos, int32_t& Meses, int32_t& Dias);
  // First row of the definitive run plus first row of history, with the side values beside it.
  TValorConcepto ValorDeConcepto(long double CodEmpl, const std::string& NroCont, int32_t CodConc);
  // Sum of NM_ACUMU plus NM_PRENO over the period, payroll types other than 'D'.
  long double ValConcepto(int32_t InCodConc, long double ExCodEmpl, const std::string& StNroCont,
                          rtl::TDateTime DtFecInic, rtl::TDateTime DtFecFina);
  // The prototype's special base: accruals add, others subtract, each by POR_PROM %.
  long double NmCalBaseEspecial(int32_t InCodProt, long double ExCodEmpl,
                                const std::string& StNroCont, rtl::TDateTime DtFecIni,
                                rtl::TDateTime DtFecFin);
  // The current employee-contract of QryEmpleado has a bank account ("BAN").
  bool VerificConsignac();
  // First column of the first row of SQL on the base form's QryConsulta; null when no row.
  // Raises "El número de parametros es diferente al número de valores".
  rtl::Variant Buscar(const std::string& SQL, const std::vector<rtl::Variant>& Valores);
  // Bracket of NM_DERAN for the value; -1 in the three outputs when none (Diferencia kept).
  void Rango(int32_t Codigo, long double Valor, long double& Porcentaje, long double& ValorInicial,
             long double& ValorFinal, long double& Diferencia);
  // Accrual period texts of QryDeven's current row; the books are read for the run's payment
  // date (gDtFecCorte).
  TPeriodoDevengado FechasDevengados();
  // The two dates of the book row of the payment date; both empty when the book has none.
  TPeriodoDevengado ConsultaLibros(const std::string& pnomtabla, const std::string& pcampo1,
                                   const std::string& pcampo2, const std::string& pcamwhere,
                                   rtl::TDateTime pfecpago);

  // ---- helpers for the module's other units
  // The company code: the shared application object's tag.
  static int16_t CodEmpresa();
  // The main form as the base process form (FrmZudaver); nullptr before it exists.
  static hostpkg::TFrmFormaProcesos* FormaPrincipal();
  // The session's driver name ("ORACLE", "MSSQL").
  static std::string Driver();
  // An employee code as the progress display takes it (32 bits), clamped to that range; the
  // code itself stays a real number everywhere else.
  static int32_t CodigoProgreso(double pCodEmpl);

  // ---- settlement computations (DZudaverLiquidacion*.cpp), for the employee-contract current
  // in QryEmpleado; the report events call them in this order: worked days, severance, footer,
  // bases, accruals, deductions
  // Days in the company, not worked and worked; re-queries QryFondos. Raises "Empleado: ... No
  // tiene registrado un calendario valido." under "Empleado" without a calendar.
  TVDiasTRab ObtenerDiasTrab(const TOpcionesLiquidacion& opciones);
  // The start date the worked days of the current employee-contract need and lack (in a
  // definitive settlement or not), as the error text that names the employee, the contract and
  // the date; empty when the date is there.
  std::string FechaFaltante(bool pBoDefinitiva);
  // FEC_DEJA of the current employee-contract; the payment date when it has none.
  rtl::TDateTime FechaDejacion() const;
  // Vacation and bonus bases; leaves QryPrenoIngYEgr filtered to the employee-contract.
  TVBaseLide ObtenerBaseslide(const TOpcionesLiquidacion& opciones);
  // Severance and interest texts from QryRegLiqu; sets gBoVisible, gBoParcoCodCscg and
  // gExValCesCong; leaves QryPrenoIngYEgr on "cod_empl > 0".
  TVCesanLide ObtenerCesanlide(const TOpcionesLiquidacion& opciones);
  // Rebuild and open QryDeven / QryDeduc; true when rows came and gBoVisible is set.
  bool ObtenerDevenlide();
  bool ObtenerDeduclide();
  // Net, legal text, approval and cheque lines; may show the missing-bank-account warning.
  TVFinallide ObtenerFinallide(const TOpcionesLiquidacion& opciones);
  // "Nro. Bus: ..." and "Centro de Trabajo: ..." when "Datos Adicionales" is ticked.
  TVEncaLide ObtenerEncablide(const TOpcionesLiquidacion& opciones);
  // ---- end of the settlement computations

 protected:
  void InitializeComponents() override;

 private:
  void AbrirTemporal(const std::string& sql);
};

extern TDtmZudaver* DtmZudaver;

// A name for one member of the current data module's run context: reads and writes reach
// DtmZudaver->Contexto, so the unit's names stay while the value lives in the data module. Using
// a name with no data module is a fault of the caller, reported rather than read from nowhere.
template <class T, T TContextoCorrida::*Miembro>
class TNombreContexto {
 public:
  T& Valor() const {
    if (DtmZudaver == nullptr)
      throw rtl::Exception("El contexto de la corrida se usó sin el módulo de datos");
    return DtmZudaver->Contexto.*Miembro;
  }
  operator T&() const { return Valor(); }
  T* operator->() const { return &Valor(); }
  const TNombreContexto& operator=(const T& v) const {
    Valor() = v;
    return *this;
  }
  // Comparisons of a date or a text read the value, as they did on the plain global (numbers
  // and flags compare through the conversion above).
  friend bool operator==(const TNombreContexto& a, const T& b) requires std::is_class_v<T> {
    return a.Valor() == b;
  }
  friend bool operator<=(const TNombreContexto& a, const T& b) requires std::is_class_v<T> {
    return a.Valor() <= b;
  }
  friend bool operator>=(const TNombreContexto& a, const T& b) requires std::is_class_v<T> {
    return a.Valor() >= b;
  }
};

// Run context of the unit: names for the members of the current TDtmZudaver::Contexto.
inline constexpr TNombreContexto<bool, &TContextoCorrida::ImprConcFijo> gBoImprConcFijo{};
inline constexpr TNombreContexto<int16_t, &TContextoCorrida::TipoReporte> gSmTipoReporte{};
inline constexpr TNombreContexto<rtl::TDateTime, &TContextoCorrida::FecCorte> gDtFecCorte{};
inline constexpr TNombreContexto<rtl::TDateTime, &TContextoCorrida::PerIni> gDtPerIni{};
inline constexpr TNombreContexto<rtl::TDateTime, &TContextoCorrida::PerFin> gDtPerFin{};
inline constexpr TNombreContexto<bool, &TContextoCorrida::FiltroHost> gBoFiltroHost{};
// The main form's unit's names (UZudaver.h lists what they mean).
inline constexpr TNombreContexto<std::string, &TContextoCorrida::TipoNomi> gStTipoNomi{};
inline constexpr TNombreContexto<char, &TContextoCorrida::TipoCesa> gChTipoCesa{};
inline constexpr TNombreContexto<int16_t, &TContextoCorrida::PaisEmpr> gSmPaisEmpr{};
inline constexpr TNombreContexto<bool, &TContextoCorrida::EmpresaNit> gBoEmpresaNit{};
extern int16_t gSmCodRang;  // bracket code of the company's withholding concept
// The income-tax page's accumulation date (the leaving date it computes for).
extern rtl::TDateTime gDtFecAcum;
// The accrual period of the accrual row the report prints (FechasDevengados' answer).
extern std::string gStFechaDesde;
extern std::string gStFechaHasta;
// A prototype code of the income-tax page.
extern int16_t gSmCodProt;
