// The general library data module: the client-side error list and its report, the deletion of a
// session's server-side log rows, the day counts in actual and 30/360 calendars, month
// arithmetic, the re-query of parameterised datasets, and rounding, formatting and text helpers.
//
// API overview
// ------------
//   TDtmGnLibre* lib = vcl::Create<TDtmGnLibre>(owner);   // loads its stream (UGnLibre.yaml)
//   lib->InicLog();                               // opens / empties the client error list
//   lib->GrabarLogQ2Cli("[ODBC]No hay datos");    // one cleaned entry: "No hay datos"
//   lib->LimpiarLogErrores(conn, 1, session, "ADM", "VZUDAVER");   // EjecutarSQL deletions
//   lib->GenerarRptError(session, CdsGnEmpre, true);                // error report, preview
//   TDtmGnLibre::DiasEntre(ini, fin, "C");        // 30/360 day count (static helpers may be
//                                                 // called through any instance)
//   lib->ReConsultar(QryX, {codEmpr, codEmpl});   // re-opens only when a value changed
//   lib->InicLog("VZUDAVER", 1, session, &db, "ADM", fecha, "", hilo);  // log on a direct
//   lib->GrabarLog(7, "falta el dato");           // connection: one GN_DLOGE row per company,
//                                                 // session, user, program and thread
//
// The instances (the global DtmGnLibre and one inside each process object) share nothing but the
// five stopwatches of Cronometro. The host's text file "C:\Vespro\Version\textos.ini" is read
// through the runtime's path mapping.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/RemoteServer.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDatabase.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Forms.h"

namespace vcl {
class TDBGrid;
}
namespace report {
class TfrxReport;
class TReportDataSet;
}  // namespace report

// A text file as the original's text-file variables hold one: a name is assigned, the file is
// opened to be written anew (Rewrite) or at its end (Append), written line by line (in the ANSI
// code page, each line ending CR LF) and closed. Writing to a file that is not open raises
// rtl::EInOutError "I/O error 103"; a file that cannot be opened raises the runtime's own
// "Cannot create file" error.
class TArchivoTexto {
 public:
  TArchivoTexto() = default;
  ~TArchivoTexto();
  TArchivoTexto(const TArchivoTexto&) = delete;
  TArchivoTexto& operator=(const TArchivoTexto&) = delete;

  void AssignFile(const std::string& pStNombre);  // closes it first when open
  void Rewrite();
  void Append();  // creates the file when it does not exist
  void WriteLn(const std::string& pStLinea);
  void CloseFile();  // I/O error 103 when not open
  bool Abierto() const { return archivo_ != nullptr; }
  const std::string& Nombre() const { return nombre_; }

 private:
  void Abrir(const char* modo);
  std::string nombre_;
  std::FILE* archivo_ = nullptr;
};

enum class TTipoRedondeo { trNormal = 0, trPorArriba = 1, trPorAbajo = 2 };
using TArrayPalabras = std::vector<std::string>;

// Create it as the platform creates data modules (vcl::Create<TDtmGnLibre>(owner) or
// vcl::Application().CreateForm(DtmGnLibre)), so that its stream is loaded.
class TDtmGnLibre : public vcl::TDataModule {
 public:
  explicit TDtmGnLibre(rtl::TComponent* AOwner = nullptr);
  ~TDtmGnLibre() override;
  std::string ClassName() const override { return "TDtmGnLibre"; }

  // The host's text file of settings and currency words.
  static constexpr std::string_view kArchivoTextos = "C:\\Vespro\\Version\\textos.ini";

  using TArrayVar = std::array<rtl::Variant, 2>;

  // ---- public fields (callers set several of them directly)
  bool gBoCacheLogErrores = false;
  int16_t gSmCodigoEmpresa = 0;
  bool gBoBanderasAbierto = false;
  bool gBoIndErro = false;
  std::string gStCodUsua;
  std::string gStCodProg;
  std::string gStRptDefinicion;
  std::string gStTituloRpt;
  rtl::TDateTime gDtFecProc;
  int32_t gInRmtLogP = 0;
  int32_t gInRmtThrd = 0;
  rtl::Variant gDataIB;
  // Error and flag text files: the program that uses them assigns and opens them (and sets
  // gBoBanderasAbierto); GrabarTitulo and GenerarBandera only write, CerrarBanderas closes.
  TArchivoTexto gTxArcErro;
  TArchivoTexto gTxArcBand;
  // The query of the flag inserts, between InicBanderas and CerrarBanderas.
  hostpkg::SQuery* gQrTemporalB = nullptr;

  // ---- components of the stream
  data::TClientDataSet* CdsRptErrores = nullptr;
  data::TClientDataSet* CdsRptErrorAux = nullptr;
  hostpkg::SClientDataSet* QryGnDloge = nullptr;
  report::TReportDataSet* frxDtsErrorres = nullptr;
  report::TReportDataSet* frxDtsGnDloge = nullptr;
  report::TReportDataSet* frxDtsGnEmpre = nullptr;
  report::TfrxReport* RptErrores = nullptr;
  // The database log, flags and counters.
  hostpkg::SDatabase* DBGnLibre = nullptr;  // the module's own connection (flags, counters)
  hostpkg::SQuery* QryGnProgr = nullptr;
  hostpkg::SQuery* QryGnDlogeCount = nullptr;
  hostpkg::SQuery* QryUpdGnDloge = nullptr;
  hostpkg::SQuery* QryGnDlogeIns = nullptr;
  hostpkg::SQuery* QryInsGnDloge = nullptr;
  hostpkg::SQuery* QryInsGnDlogeCache = nullptr;
  hostpkg::SClientDataSet* QryPais = nullptr;
  hostpkg::SClientDataSet* QryDpto = nullptr;
  hostpkg::SClientDataSet* QryMpio = nullptr;
  hostpkg::SClientDataSet* QryLoca = nullptr;

  // ---- client error list, server-log cleanup, error report
  void InicLog();
  void GrabarLogCli(const rtl::Variant& pVaCodigo, const std::string& pStMenErro);
  void GrabarLogQ2Cli(const std::string& pStMenErro);
  void CopiarErrores(const std::string& pStErrores);
  void LimpiarLogErrores(data::IRemoteConnection* pDcomCnction, int16_t pSmCodEmpr,
                         int32_t pInSessionID, const std::string& pStCodUsua,
                         const std::string& pStCodProg);
  void LimpiarRegistroProc(data::IRemoteConnection* pDcomCnction, int16_t pSmCodEmpr,
                           int32_t pInSessionID, const std::string& pStCodUsua,
                           const std::string& pStCodProg);
  void GenerarRptError(int32_t pInSessionID, data::TClientDataSet* pQryGnEmpre, bool pBoCliente);
  void RptErroresGetValue(const std::string& VarName, rtl::Variant& Value);
  void QryGnDlogeAfterScroll(data::TDataSet* DataSet);

  // ---- database log on a direct connection, flags, key counters, political divisions
  // The log of a program: one GN_DLOGE row per company, session, user, program and thread,
  // whose text grows by a line per entry. The queries of the log take pDataBase.
  void InicLog(const std::string& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
               hostpkg::SDatabase* pDataBase, const std::string& pStCodUsua,
               rtl::TDateTime pDtFecProc, const std::string& pStSqlQbe, int32_t pInThreadID);
  // The same, with the entries collected in QryInsGnDlogeCache and written 50 at a time.
  void InicLogCache(const std::string& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                    hostpkg::SDatabase* pDataBase, const std::string& pStCodUsua,
                    rtl::TDateTime pDtFecProc, const std::string& pStSqlQbe, int32_t pInThreadID);
  void AplicarLogCache();
  void GrabarLog(const rtl::Variant& pVaCodigo, const std::string& pStMenErro);
  void GrabarLogQ2(const std::string& pStMenErro);
  void GrabarTitulo(const std::string& pStMenErro);
  void CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime& pDtHorFina);
  void InicBanderas(const std::string& pStArchivoBanderas, hostpkg::SDatabase* pDataBase,
                    const std::string& pStCodUsua, rtl::TDateTime pDtFecProc);
  void GenerarBandera(const std::string& pStMenBand);
  void CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
  // The next key of a column for a company, counted in GN_CORMT on DBGnLibre. pDataIn is the
  // array (company, table name, column name); the names must be plain identifiers.
  int32_t GenerarRMT(const rtl::Variant& pDataIn);
  void LocalQuerys(data::IRemoteConnection* DComConnection, const rtl::Variant& Pais,
                   const rtl::Variant& Dpto, const rtl::Variant& Mpio, const rtl::Variant& Loca,
                   std::string& NomPais, std::string& NomDpto, std::string& NomMpio,
                   std::string& NomLoca);
  // The server method DiviPol: the names it answers go, in order, to the fields named.
  void DiviPol(data::IRemoteConnection* pDcomCnction, data::TDataSet* pDataSet,
               const std::vector<rtl::Variant>& pVrValores,
               const std::vector<std::string>& pStCampos);
  void DBGnLibreAfterConnect(rtl::TComponent* Sender);

  // Finds the components of the database log once the stream is read.
  void Loaded() override;

  // ---- dates and day counts
  static int16_t DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                           const std::string& pStTipoDeCalentario);
  static int16_t DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                 const std::string& pStTipoDeCalentario);
  static void ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay);
  static void ValidarLimFecCalComInic(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay);
  static bool EsBisiesto(uint16_t Year);
  static rtl::TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia);
  static rtl::TDateTime SumaAFecha(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDFecha,
                                   bool pBoAjusteUnDia);
  static rtl::TDateTime SumaAFechaComerc(int16_t pSmCantidad, char pChUnidad,
                                         rtl::TDateTime pTDFecha, bool pBoAjusteUnDia,
                                         char pChTipoCalen);
  static uint16_t Year(rtl::TDateTime pTDFecha);
  static uint16_t Month(rtl::TDateTime pTDFecha);
  static uint16_t Day(rtl::TDateTime pTDFecha);
  static rtl::TDateTime EneroPrimero(rtl::TDateTime pDTFecha);
  static rtl::TDateTime DiciembreUltimo(rtl::TDateTime pDTFecha);
  static rtl::TDateTime PrimerDiaDelMes(rtl::TDateTime pDTFecha);
  static rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime pDTFecha);
  static rtl::TDateTime SumaATiempo(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDTiempo);
  static std::string TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
  // Stopwatches 1 to 5; another number raises EListError.
  static rtl::TDateTime Cronometro(uint8_t pByCronometro, char pChAccion);
  static void IniciarCronometro(uint8_t pByCronometro);
  static rtl::TDateTime GetTiempoCronometro(uint8_t pByCronometro);
  static std::string FechaServidor(rtl::TDateTime pDTFecha);
  static bool EsFecha(const rtl::Variant& pVrFecha);
  static std::string NombreMes(int16_t pSmMes, char pChTipo);
  static TArrayVar IntersecRangNum(const rtl::Variant& pVrRango1Izq,
                                   const rtl::Variant& pVrRango1Der,
                                   const rtl::Variant& pVrRango2Izq,
                                   const rtl::Variant& pVrRango2Der);

  // ---- re-query: values bound by position to the dataset's parameters
  void ReConsultar(hostpkg::SClientDataSet* pQry, const std::vector<rtl::Variant>& pVrValores);
  void ReConsultar(hostpkg::SClientDataSet* pQry, const std::vector<rtl::Variant>& pVrValores,
                   bool pBoForzar);
  // The direct-query forms (the host's SQuery).
  void ReConsultar(hostpkg::SQuery* pQry, const std::vector<rtl::Variant>& pVrValores);
  void ReConsultar(hostpkg::SQuery* pQry, const std::vector<rtl::Variant>& pVrValores,
                   bool pBoForzar);

  // ---- rounding, numbers, formatting, text
  static long double RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez);
  static long double RedondearValor(long double pNumeroARedondear, int32_t pNumeroDeRedondeo,
                                    TTipoRedondeo pTipoRedondeo);
  static long double RedondearVenez(long double pExNumero);
  static bool EsNumero(const rtl::Variant& pVrNumero);
  static std::string FormatFloatDef(const std::string& Format, const rtl::Variant& Value,
                                    long double Default);
  static long double FormatearFloat(const std::string& pStFormato, long double pExNumero);
  static std::string FStFormatearFlotante(long double PExValFlot);
  static std::string FormatearFecha(rtl::TDateTime pTDFecha, const std::string& pStFormato);
  static std::string FormatearNumero(long double pExNumero, const std::string& pStSeparador,
                                     int16_t pSmDecimales);
  static std::string CorregirLongitud(int16_t pSmLongitud, const std::string& pStCadena,
                                      char pChTruncamiento, char pChRelleno, char pChJustificacion);
  static TArrayPalabras SepararPalabras(const std::string& pStFrase);
  static std::string SentenciaWhere(const hostpkg::SClientDataSet* pQry);
  // Re-opens the query ordered by pStFiltro, a column list chosen by the program (never a
  // user's value: it becomes part of the SQL text).
  static void VerOrden(hostpkg::SQuery* pQuery, const std::string& pStFiltro);
  static int16_t VersionMSSQL();
  // The dataset of the same name in the application's component named as pDataset's owner, when
  // that name holds "_"; else pDataset. Raises when the component or the dataset is missing.
  static data::TDataSet* BuscarDataset(data::TDataSet* pDataset);
  // The position (from 0) of the first column in force whose field name is NomCampo exactly;
  // EListError when none.
  static int32_t NumeroColumna(const vcl::TDBGrid* Grilla, const std::string& NomCampo);
  static bool ArchivoenUso(const std::string& pStFileName);
  static std::string GenerarSecuenciaArchivo(const std::string& pStFileName, bool pBoUseExist);
  static void GenerarSecuenciaArchivo(const std::string& pStFileName, const std::string& pStFileExt,
                                      std::string& pStArchivoError);

 protected:
  void InitializeComponents() override;

 private:
  static std::string LimpiarMensaje(const std::string& pStMensaje);
  static int16_t ContarDias(rtl::TDateTime ini, rtl::TDateTime fin, const std::string& tipo,
                            bool consolidado);
  void AgregarError(const std::string& texto);
  void EjecutarBorrado(data::IRemoteConnection* conn, const std::string& sql,
                       const std::vector<rtl::Variant>& datos, const std::string& mensaje);

  // The handlers of the database-log components, offered by name before the stream binds them.
  struct TManejadoresLog {
    explicit TManejadoresLog(TDtmGnLibre* dm);
  };
  TManejadoresLog manejadoresLog_{this};
  static std::string NombreDelEjecutable();
  void AsignarConexion(hostpkg::SDatabase* pDataBase);
  void EscribirLog(const std::string& entrada, bool cortar, hostpkg::SQuery* ultimaConexion);
};

// The module's global instance, created first when the module loads.
extern TDtmGnLibre* DtmGnLibre;
