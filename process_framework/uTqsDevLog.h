// The developer log of a process and its error table (unit uTqsDevLog).
//
// API overview
//   TqsDevLog* log = new TqsDevLog(owner);     // debug mode off: nothing is collected yet
//   log->SetEntorno(TTipoEntorno::teCliente);
//   log->SetDebugMode(true);
//   log->Add("Inicio");                        // "[CLI] 2024-03-07 09:05:00" (header, first line
//                                              // only), then "[CLI 09:05:00] Inicio"
//   log->SubirProfundidad(1).Add("Total", rtl::Variant(1234.5));  // "...]   Total = 1,234.5"
//   log->AddBreak("-", 0, true);               // frames the last line with dashes
//   log->setRutaArchivo("VZudaver");           // <product folder>/Wrk/VZudaver.log
//   log->GuardarLog("VZudaver");               // writes the lines, UTF-8 with BOM, CR LF
//   log->CheckDebugRequest();                  // a VZudaver.bgr beside the log: debug on, file
//   gone log->ConfigurarMenuDebug(menu);            // "Opciones" > "Debug", "Log File"
//   log->AddError("Sin datos", "123", "", "Calculo");   // forwarded to the error table
//   std::string xml = log->GetXMLErrors();     // the table as an XML data packet ("" when empty)
//   other->AppendErrors(xml);                  // merged into another log's table
//   log->ShowErrors("", "");                   // the rows as an ANSI text file, opened in the
//                                              // text editor (".../Tmp/ERRORS_<14 digits>.ERR")
// Almost every operation returns the log itself so calls chain. Lines hold UTF-8 text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Variant.h"

namespace data {
class TClientDataSet;
class TDataSet;
class TParams;
}  // namespace data
namespace vcl {
class TMainMenu;
class TMenuItem;
}  // namespace vcl

enum class TTipoEntorno : uint8_t { teNoDefinido = 0, teCliente = 1, teServidor = 2 };

class TqsDevLog;

class TqsLogErrores : public rtl::TComponent {
 public:
  TqsLogErrores(rtl::TComponent* aOwner, TqsDevLog* pQsDevLog);
  ~TqsLogErrores() override;
  std::string ClassName() const override { return "TqsLogErrores"; }

  TqsLogErrores& AddError(const std::string& pMensaje, const std::string& pClave,
                          const std::string& pParametros, const std::string& pModulo);
  TqsLogErrores& AddWarning(const std::string& pMensaje, const std::string& pClave,
                            const std::string& pParametros, const std::string& pModulo);
  bool HayErrorOAviso() const;
  bool HayErrores();
  bool HayWarnings();
  std::string GetXMLErrors() const;
  TqsLogErrores& AppendErrors(const std::string& pXML);
  TqsLogErrores& ShowErrors(const std::string& pNombreArchivo, const std::string& pTipo);

  // The table itself (columns Fecha, Tipo, Clave, Mensaje, Parametros, Entorno, Modulo).
  data::TClientDataSet* Tabla() const { return FcdsErrores; }
  TqsDevLog* DevLog() const { return FqsDevLog; }
  // Empties the table, rebuilding it first when it is closed (the log's ClearErrors).
  void Vaciar();
  // The text forms of the current row ("" when the table has no rows).
  std::string FormaCompleta() const { return FormatearRegistro(true); }
  std::string FormaCorta() const { return FormatearRegistro(false); }
  // The path ShowErrors wrote last ("" before the first file).
  const std::string& UltimoArchivo() const { return FUltimoArchivo; }

 private:
  void CrearEstructura();
  void AgregarRegistro(const std::string& pTipo, const std::string& pMensaje,
                       const std::string& pClave, const std::string& pParametros,
                       const std::string& pModulo);
  std::string FormatearRegistro(bool pCompleto) const;
  bool HayTipo(const std::string& pTipo);

  TqsDevLog* FqsDevLog;
  data::TClientDataSet* FcdsErrores = nullptr;
  std::string FUltimoArchivo;
};

class TqsDevLog : public rtl::TComponent {
 public:
  explicit TqsDevLog(rtl::TComponent* AOwner);
  ~TqsDevLog() override;
  std::string ClassName() const override { return "TqsDevLog"; }

  // ---- properties
  const std::string& CodPrograma() const { return FCodPrograma; }
  void SetCodPrograma(const std::string& v) { FCodPrograma = v; }
  TTipoEntorno Entorno() const { return FEntorno; }
  void SetEntorno(TTipoEntorno v) { FEntorno = v; }
  bool DebugMode() const { return FDebugMode; }
  void SetDebugMode(bool v) { FDebugMode = v; }
  const std::string& Archivo() const { return FArchivo; }
  void SetArchivo(const std::string& v) { FArchivo = v; }
  int32_t Nivel() const { return FNivel; }
  int32_t Profundidad() const { return FProfundidad; }
  char CaracterProfundidad() const { return FCaracterProfundidad; }
  TqsLogErrores* LogErrores() const { return FqsLogErrores; }
  const std::vector<std::string>& Lineas() const { return FlstLOG; }

  // ---- writing lines
  TqsDevLog& Add(const std::string& pTexto);
  TqsDevLog& Add(const std::string& pTexto, const rtl::Variant& pValor);
  TqsDevLog& AddNear(const std::string& pTexto);
  TqsDevLog& AddNear(const std::string& pTexto, const rtl::Variant& pValor);
  TqsDevLog& AddLvl(const std::string& pTexto, int32_t pNivel);
  TqsDevLog& AddLvl(const std::string& pTexto, int32_t pNivel, const rtl::Variant& pValor);
  TqsDevLog& AddNearLvl(const std::string& pTexto, int32_t pNivel);
  TqsDevLog& AddNearLvl(const std::string& pTexto, int32_t pNivel, const rtl::Variant& pValor);
  TqsDevLog& SetLog(const std::string& pTexto) { return Add(pTexto); }
  TqsDevLog& AddBreak(int32_t pCuantos);
  TqsDevLog& AddBreak(const std::string& pSeparador, int32_t pVeces, bool pTop);
  TqsDevLog& AttachLog(const std::string& pTexto);
  TqsDevLog& AttachOleArrayToLog(const std::string& pNombre, const rtl::Variant& pVariant);
  TqsDevLog& PrintParams(const data::TParams* pParams);
  TqsDevLog& PrintOleVariant(const rtl::Variant& pParams, const std::string& pTitulo);
  TqsDevLog& PrintCurrentRecord(data::TDataSet* pDataset);
  TqsDevLog& Entra(const std::string& pModulo);
  TqsDevLog& Sale(const std::string& pModulo);

  // ---- depth and level
  TqsDevLog& SetNivel(int32_t Value);
  TqsDevLog& SetProfundidad(int32_t pValor);
  TqsDevLog& SubirProfundidad(int32_t pValor);
  TqsDevLog& BajarProfundidad(int32_t pValor);
  TqsDevLog& SetCaracterProfundidad(char pValor);
  std::string getCarcaterProfundidad() const;

  // ---- reading and clearing
  std::string GetLog() const;
  std::string Text() const { return GetLog(); }
  bool HayLog() const { return !FlstLOG.empty(); }
  TqsDevLog& Clear(bool pBoclearErrors);
  TqsDevLog& ClearLog() { return Clear(true); }
  TqsDevLog& ClearErrors();

  // ---- files, switch and menu
  TqsDevLog& setRutaArchivo(const std::string& pStCodProg);
  TqsDevLog& CheckDebugRequest();
  TqsDevLog& GuardarLog(const std::string& pStCodProg);
  TqsDevLog& ShowLog();
  TqsDevLog& ConfigurarMenuDebug(vcl::TMainMenu* pMainMenu);

  // ---- errors, forwarded to the error table
  TqsDevLog& AddError(const std::string& pMensaje, const std::string& pClave,
                      const std::string& pParametros, const std::string& pModulo);
  TqsDevLog& AddWarning(const std::string& pMensaje, const std::string& pClave,
                        const std::string& pParametros, const std::string& pModulo);
  TqsDevLog& AppendErrors(const std::string& pXML);
  std::string GetXMLErrors() const;
  bool HayErrorOAviso() const;
  bool HayErrores();
  bool HayWarnings();
  TqsDevLog& ShowErrors(const std::string& pNombreArchivo, const std::string& pTipo);

  // "#,##0.##" under the current regional settings.
  static std::string FmtValor(double pValor);

 private:
  std::string FormaValor(const std::string& pTexto, const rtl::Variant& pValor) const;
  void MenuDebugClick(rtl::TComponent* Sender);
  void MenuLogFileClick(rtl::TComponent* Sender);

  TqsLogErrores* FqsLogErrores = nullptr;
  std::vector<std::string> FlstLOG;
  TTipoEntorno FEntorno = TTipoEntorno::teNoDefinido;
  bool FDebugMode = false;
  std::string FArchivo;
  int32_t FNivel = 0;
  std::string FCodPrograma;
  int32_t FProfundidad = 0;
  char FCaracterProfundidad = ' ';
};

// The file name with its extension (from the last "." after the last separator) replaced.
std::string CambiarExtension(const std::string& pArchivo, const std::string& pExtension);
