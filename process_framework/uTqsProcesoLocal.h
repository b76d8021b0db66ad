// The process runner (unit uTqsProcesoLocal): runs a form's long operation synchronously as three
// events, with the progress display, the client error list of a private general library module,
// the error report and the run's elapsed time.
//
// API overview
//   auto* p = new TqsProcesoLocal(form);    // takes company (application tag), program, user,
//                                           // session and driver from the session, once
//   p->OnBeforeProceso = ...; p->OnProcesar = ...; p->OnTerminate = ...;
//   p->Init().setBarraProgreso(gauge, count, lblInfo, lblTime, lblItem, lblStep);
//   p->qsParams->SetParam("pChEvaAudi", rtl::Variant("P"));
//   p->Procesar();    // server log rows deleted (a refusal raises before any event), error list
//                     // emptied, OnBeforeProceso, progress display and clock, OnProcesar (an
//                     // exception becomes one entry "Error al ejecutar el proceso: " + message),
//                     // display stopped, OnTerminate(sender, error, cancelled), registration row
//                     // deleted (failures ignored)
//   inside OnProcesar: p->SetProgreso(ds, codEmpl, name, "Copiando...", total) per item
//                      (ecCancelado once SolicitarCancelacion was called); p->GrabarError(text)
//   afterwards: p->HayError(), p->StError(), p->TimeEllapsed() ("1:02:03"),
//               p->GenerarReporteErrores(CdsGnEmpre, "Reporte de Errores", "")
// Methods that return the object return it, so calls chain.
// The connection to the application server is the owning base form's DCOMCnction; without such
// an owner, SetConexion gives one (tests, other owners).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "process_framework/uTqsDevLog.h"
#include "process_framework/uTqsProceso.h"

namespace data {
class IRemoteConnection;
class TClientDataSet;
class TDataSet;
}  // namespace data
namespace hostpkg {
class TFrmFormaProcesos;
}
namespace vcl {
class TGauge;
class TLabel;
}  // namespace vcl

using TqsOnTerminate =
    std::function<void(rtl::TComponent* Sender, bool pBoError, bool pBoCancelado)>;

enum class TqsEstadoCiclo { ecNormal = 0, ecCancelado = 1, ecFinHilo = 2, ecFinProceso = 3 };

class TqsProcesoLocal : public TqsProceso {
 public:
  explicit TqsProcesoLocal(rtl::TComponent* AOwner);
  ~TqsProcesoLocal() override;
  std::string ClassName() const override { return "TqsProcesoLocal"; }

  // ---- events
  rtl::TNotifyEvent OnBeforeProceso;
  rtl::TNotifyEvent OnProcesar;
  TqsOnTerminate OnTerminate;

  // ---- properties
  bool ProcesoCancelado() const { return FProcesoCancelado; }
  const std::string& StError() const { return FStError; }
  // A non-empty text also sets Resultado to 1.
  void SetStError(const std::string& v);
  rtl::TDateTime HoraInicio() const { return FHoraInicio; }
  void SetHoraInicio(rtl::TDateTime v) { FHoraInicio = v; }
  rtl::TDateTime HoraFin() const { return FHoraFin; }
  void SetHoraFin(rtl::TDateTime v) { FHoraFin = v; }
  int32_t Resultado() const { return FResultado; }
  void SetResultado(int32_t v) { FResultado = v; }
  bool HayError() const;
  std::string TimeEllapsed() const;
  rtl::TDateTime HorInicBarra() const { return DtHorInic; }

  // The application-server connection: the owning base form's, else the one given here.
  data::IRemoteConnection* Conexion() const;
  TqsProcesoLocal& SetConexion(data::IRemoteConnection* pConexion);

  // ---- operations
  TqsProcesoLocal& Init();
  TqsProcesoLocal& setBarraProgreso(vcl::TGauge* pBarra, int32_t pInCantReg,
                                    vcl::TLabel* pLblInformacion, vcl::TLabel* pLblTiempo,
                                    vcl::TLabel* pLblItemActual, vcl::TLabel* plblSubProceso);
  void Procesar();
  TqsEstadoCiclo SetProgreso(data::TDataSet* pQuery, int32_t pCodEmpl, const std::string& pNombEmpl,
                             const std::string& pDescProceso, int32_t pTotalRegistros);
  TqsEstadoCiclo SetProgreso(int32_t pIdRegistro, int32_t pCodEmpl, const std::string& pNombEmpl,
                             const std::string& pDescProceso, int32_t pTotalRegistros);
  TqsEstadoCiclo SetProgreso(int32_t pIdRegistro, const std::string& pDescProceso,
                             int32_t pTotalRegistros);
  TqsProcesoLocal& GrabarError(const std::string& pMensaje);
  TqsProcesoLocal& GrabarError(const rtl::Variant& pVaCodigo, const std::string& pMensaje);
  void GenerarReporteErrores(data::TClientDataSet* pQryGnEmpre, const std::string& pStTituloRpt,
                             const std::string& pStDefinicRpt);
  TqsProcesoLocal& LimpiarLogErrores();
  TqsProcesoLocal& IniciarBarra(bool pIniciaTiempo);
  TqsProcesoLocal& ActualizarEstado();
  TqsProcesoLocal& LimpiarProgreso();
  TqsProcesoLocal& Finalizar();
  TqsProcesoLocal& SolicitarCancelacion();
  TqsProcesoLocal& CheckDebugRequest(bool pDefineRuta);

  // The developer log, environment teCliente; owned by the object.
  TqsDevLog* qsLog = nullptr;
  // The owner when it is a base process form, else nullptr.
  hostpkg::TFrmFormaProcesos* FormaBase = nullptr;

 protected:
  void DebugModeCambiado() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void LimpiarRegistroProc();
  TqsEstadoCiclo Registrar(int32_t pNroRegi, double pCodEmpl, const std::string& pNombEmpl,
                           const std::string& pDescProceso, int32_t pTotalRegistros,
                           const std::string& pCodUsua, const std::string& pCodProg,
                           const std::string& pResultado);

  vcl::TGauge* FBarra = nullptr;
  int32_t FInCantReg = 0;
  vcl::TLabel* FLblInformacion = nullptr;
  vcl::TLabel* fLblTiempo = nullptr;
  vcl::TLabel* FLblItemActual = nullptr;
  vcl::TLabel* FlblSubProceso = nullptr;
  rtl::TDateTime DtHorInic;
  bool FProcesoCancelado = false;
  std::string FStError;
  rtl::TDateTime FHoraInicio;
  rtl::TDateTime FHoraFin;
  int32_t FResultado = 0;
  data::IRemoteConnection* FConexion = nullptr;
};
