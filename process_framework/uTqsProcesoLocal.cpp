/*
 * Runs one process on the client: Procesar clears the error log, fires the events around
 * OnProcesar, shows progress and settles the result. The work in OnProcesar reports records
 * through SetProgreso, whose return value tells it to stop, and faults through GrabarError, which
 * feeds both the text log and the data module's error log. FResultado and the data module's
 * gBoIndErro together decide whether OnTerminate is told of an error. Mensajes is called between
 * steps so that the window keeps responding during the run.
 */
#include "process_framework/uTqsProcesoLocal.h"

#include <exception>

#include "general_library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "process_framework/UEstProc.h"
#include "process_framework/uTqsHelpers_System.h"
#include "process_framework/uTqsSesion.h"
#include "process_framework/uTqsUtils.h"

namespace {

void Mensajes() {
  vcl::Application().ProcessMessages();
}

int16_t EmpresaActual() {
  return static_cast<int16_t>(vcl::Application().Tag);
}

constexpr int kLargoMaximoError = 4000;

}  // namespace

TqsProcesoLocal::TqsProcesoLocal(rtl::TComponent* AOwner) : TqsProceso(AOwner) {
  FormaBase = sesion::ComoFormaBase(AOwner);
  qsLog = new TqsDevLog(this);
  qsLog->SetEntorno(TTipoEntorno::teCliente);

  // Copied once: later changes of the session or of the application's tag do not reach them.
  FInCodiEmpr = static_cast<int32_t>(vcl::Application().Tag);
  FStNombProg = sesion::NombrePrograma();
  FStCodiUsua = sesion::CodigoUsuario();
  FInSessionID = sesion::IdSesion();
  FStDriver = sesion::Driver();
  FRegistrosAvance = 0;
  FTotalRegistros = 0;
  FDebugMode = false;
  FManejaTrx = false;
  FManejaLogCache = false;
  FStConsulta.clear();
  FProgressBuffer = 0;

  if (FormaBase) sesion::AsignarRptPreview(FormaBase, FDtmLibre);
}

TqsProcesoLocal::~TqsProcesoLocal() {
  delete qsLog;
  qsLog = nullptr;
}

// When one of the progress controls is destroyed, its pointer is cleared here, so a later
// IniciarBarra passes null instead of a dangling address. This depends on the FreeNotification
// calls in setBarraProgreso.
void TqsProcesoLocal::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TqsProceso::Notification(component, operation);
  if (operation != rtl::TOperation::opRemove) return;
  auto olvidar = [component](auto*& p) {
    if (static_cast<rtl::TComponent*>(p) == component) p = nullptr;
  };
  olvidar(FBarra);
  olvidar(FLblInformacion);
  olvidar(fLblTiempo);
  olvidar(FLblItemActual);
  olvidar(FlblSubProceso);
}

void TqsProcesoLocal::DebugModeCambiado() {
  if (qsLog) qsLog->SetDebugMode(FDebugMode);
}

void TqsProcesoLocal::SetStError(const std::string& v) {
  FStError = v;
  // A non-empty text also marks the run as failed; an empty one clears the text but leaves
  // FResultado as it was.
  if (!v.empty()) FResultado = 1;
}

bool TqsProcesoLocal::HayError() const {
  return FDtmLibre->gBoIndErro;
}

std::string TqsProcesoLocal::TimeEllapsed() const {
  if (FHoraInicio.Val == 0 && FHoraFin.Val == 0) return {};
  return TiempoTranscurrido(FHoraInicio, false, FHoraFin);
}

data::IRemoteConnection* TqsProcesoLocal::Conexion() const {
  // The base form's connection wins; the one given to SetConexion is used only when there is no
  // such form.
  if (FormaBase) return sesion::ConexionDe(FormaBase);
  return FConexion;
}

TqsProcesoLocal& TqsProcesoLocal::SetConexion(data::IRemoteConnection* pConexion) {
  FConexion = pConexion;
  return *this;
}

// Procesar does not call this, so log lines and the record counter carry over from one run to the
// next unless the caller calls Init in between.
TqsProcesoLocal& TqsProcesoLocal::Init() {
  FHoraInicio = 0.0;
  FHoraFin = 0.0;
  FStError.clear();
  FResultado = 0;
  FRegistrosAvance = 0;
  qsLog->Clear(true);
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::setBarraProgreso(vcl::TGauge* pBarra, int32_t pInCantReg,
                                                   vcl::TLabel* pLblInformacion,
                                                   vcl::TLabel* pLblTiempo,
                                                   vcl::TLabel* pLblItemActual,
                                                   vcl::TLabel* plblSubProceso) {
  FBarra = pBarra;
  FInCantReg = pInCantReg;
  FLblInformacion = pLblInformacion;
  fLblTiempo = pLblTiempo;
  FLblItemActual = pLblItemActual;
  FlblSubProceso = plblSubProceso;
  for (rtl::TComponent* c :
       {static_cast<rtl::TComponent*>(pBarra), static_cast<rtl::TComponent*>(pLblInformacion),
        static_cast<rtl::TComponent*>(pLblTiempo), static_cast<rtl::TComponent*>(pLblItemActual),
        static_cast<rtl::TComponent*>(plblSubProceso)})
    if (c) FreeNotification(c);
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::LimpiarLogErrores() {
  FDtmLibre->LimpiarLogErrores(Conexion(), static_cast<int16_t>(InCodiEmpr()), FInSessionID,
                               FStCodiUsua, FStNombProg);
  return *this;
}

void TqsProcesoLocal::LimpiarRegistroProc() {
  FDtmLibre->LimpiarRegistroProc(Conexion(), static_cast<int16_t>(InCodiEmpr()), FInSessionID,
                                 FStCodiUsua, FStNombProg);
}

void TqsProcesoLocal::Procesar() {
  FStError.clear();
  // Before any protection: a refusal of the server leaves at once, no event fires.
  LimpiarLogErrores();
  FDtmLibre->InicLog();

  // Declared before the early return so that the registration row is cleared on both paths, after
  // OnTerminate has run.
  rtl::ScopeExit limpiezaFinal([this] {
    try {
      LimpiarRegistroProc();
    } catch (...) {
      // The registration row is the server's housekeeping; its failure does not fail the run.
    }
  });
  if (!OnProcesar) {
    if (OnTerminate) OnTerminate(this, false, false);
    return;
  }
  // Still outside the try: an exception here goes to the caller and OnTerminate does not fire,
  // though limpiezaFinal still runs.
  if (OnBeforeProceso) OnBeforeProceso(this);
  Mensajes();
  IniciarBarra(true);
  Mensajes();
  {
    // Declared outside the try, so the status display stops after a failure has been recorded, and
    // also when recording it throws.
    rtl::Finally detener([this] {
      DetenerEstado();
      Mensajes();
    });
    try {
      FResultado = 0;
      FHoraInicio = rtl::Now();
      {
        // Built before unEstado and so destroyed after it: the end time covers closing the
        // snapshot, and it is set even when OnProcesar throws.
        rtl::Finally fin([this] { FHoraFin = rtl::Now(); });
        // Every employee's figures from one state of the payroll. The log deletions stay
        // outside it, before and after: they commit at once and the next run must not find
        // the rows again.
        data::SnapshotScope unEstado(Conexion());
        OnProcesar(this);
      }
      Mensajes();
    } catch (const std::exception& e) {
      // GrabarError does not touch FResultado, so unless SetStError was called earlier the outcome
      // rests on gBoIndErro, read through HayError below.
      GrabarError(std::string("Error al ejecutar el proceso: ") + e.what());
    }
  }

  // The general text is set only when no explicit error exists: if OnProcesar called
  // SetStError("Sin datos"), FResultado is already 1 and that text stays.
  if (FResultado == 0 && HayError()) SetStError("Proceso terminado con errores. Verifique el Log");
  if (OnTerminate) OnTerminate(this, HayError() || FResultado == 1, FProcesoCancelado);
}

TqsEstadoCiclo TqsProcesoLocal::Registrar(int32_t pNroRegi, double pCodEmpl,
                                          const std::string& pNombEmpl,
                                          const std::string& pDescProceso, int32_t pTotalRegistros,
                                          const std::string& pCodUsua, const std::string& pCodProg,
                                          const std::string& pResultado) {
  // The step is recorded before the flag is looked at, so a record reported after a cancellation
  // request is still registered. Session and company are read now, not taken from the copies made
  // at construction.
  RegistrarAvance(pCodUsua, pCodProg, sesion::IdSesion(), EmpresaActual(), pCodEmpl, pNombEmpl,
                  pNroRegi, pResultado, pDescProceso, rtl::Now(), pTotalRegistros);
  return FProcesoCancelado ? TqsEstadoCiclo::ecCancelado : TqsEstadoCiclo::ecNormal;
}

TqsEstadoCiclo TqsProcesoLocal::SetProgreso(data::TDataSet* /*pQuery*/, int32_t pCodEmpl,
                                            const std::string& pNombEmpl,
                                            const std::string& pDescProceso,
                                            int32_t pTotalRegistros) {
  ++FRegistrosAvance;
  const TqsEstadoCiclo r =
      Registrar(FRegistrosAvance, pCodEmpl, pNombEmpl, pDescProceso, pTotalRegistros,
                sesion::CodigoUsuario(), sesion::NombrePrograma(), "N");
  if (r == TqsEstadoCiclo::ecCancelado) qsLog->Add("Proceso Cancelado");
  // A click handled here is too late for r, which is already set; the cancellation comes back from
  // the next call.
  Mensajes();
  return r;
}

// The caller supplies the record number, so FRegistrosAvance stays unchanged, and a cancellation
// adds no line to the log.
TqsEstadoCiclo TqsProcesoLocal::SetProgreso(int32_t pIdRegistro, int32_t pCodEmpl,
                                            const std::string& pNombEmpl,
                                            const std::string& pDescProceso,
                                            int32_t pTotalRegistros) {
  const TqsEstadoCiclo r =
      Registrar(pIdRegistro, pCodEmpl, pNombEmpl, pDescProceso, pTotalRegistros,
                sesion::CodigoUsuario(), sesion::NombrePrograma(), "N");
  Mensajes();
  return r;
}

TqsEstadoCiclo TqsProcesoLocal::SetProgreso(int32_t pIdRegistro, const std::string& pDescProceso,
                                            int32_t pTotalRegistros) {
  // Only the id (shown as the item), the description and the total; record number 1.
  const TqsEstadoCiclo r = Registrar(1, pIdRegistro, "", pDescProceso, pTotalRegistros,
                                     sesion::CodigoUsuario(), sesion::NombrePrograma(), "N");
  Mensajes();
  return r;
}

TqsProcesoLocal& TqsProcesoLocal::GrabarError(const std::string& pMensaje) {
  qsLog->Add(pMensaje);
  // qsLog received the whole message; only the copy for the data module is limited by
  // kLargoMaximoError.
  FDtmLibre->GrabarLogQ2Cli(TruncarTexto(pMensaje, kLargoMaximoError));
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::GrabarError(const rtl::Variant& pVaCodigo,
                                              const std::string& pMensaje) {
  qsLog->Add(pMensaje);
  FDtmLibre->GrabarLogCli(pVaCodigo, TruncarTexto(pMensaje, kLargoMaximoError));
  return *this;
}

void TqsProcesoLocal::GenerarReporteErrores(data::TClientDataSet* pQryGnEmpre,
                                            const std::string& pStTituloRpt,
                                            const std::string& pStDefinicRpt) {
  FDtmLibre->gSmCodigoEmpresa = EmpresaActual();
  FDtmLibre->gStCodUsua = FStCodiUsua;
  FDtmLibre->gStCodProg = FStNombProg;
  FDtmLibre->gStTituloRpt = pStTituloRpt;
  FDtmLibre->gStRptDefinicion = pStDefinicRpt;
  FDtmLibre->GenerarRptError(FInSessionID, pQryGnEmpre, false);
}

TqsProcesoLocal& TqsProcesoLocal::IniciarBarra(bool pIniciaTiempo) {
  // With false the old start time is kept, so the elapsed time goes on counting; LimpiarProgreso
  // relies on this.
  if (pIniciaTiempo) DtHorInic = rtl::Now();
  IniciarEstado(FBarra, FInCantReg, FLblInformacion, fLblTiempo, FLblItemActual, FlblSubProceso,
                true);
  ActualizarEstadoProceso(Conexion(), static_cast<int16_t>(InCodiEmpr()), FInSessionID, FBarra,
                          FLblInformacion, fLblTiempo, FLblItemActual, DtHorInic, FlblSubProceso);
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::ActualizarEstado() {
  // Does nothing while gEstTimer is null. The controls are taken from the timer object rather than
  // from this object's fields.
  if (gEstTimer) {
    ActualizarEstadoProceso(Conexion(), static_cast<int16_t>(InCodiEmpr()), FInSessionID,
                            gEstTimer->FBarra, gEstTimer->FLblInfo, gEstTimer->FLblTiempo,
                            gEstTimer->FLblItemActual, DtHorInic, gEstTimer->FLblDesProc);
    Mensajes();
  }
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::LimpiarProgreso() {
  if (gEstTimer && gEstTimer->FVdsGnRgpro && gEstTimer->FVdsGnRgpro->Active())
    gEstTimer->FVdsGnRgpro->EmptyDataSet();
  IniciarBarra(false);
  // The SetProgreso that counts by itself starts again at 1 after this.
  FRegistrosAvance = 0;
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::Finalizar() {
  DetenerEstado();
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::SolicitarCancelacion() {
  // Only raises a flag and interrupts nothing: OnProcesar has to check the value SetProgreso
  // returns and leave by itself.
  FProcesoCancelado = true;
  return *this;
}

TqsProcesoLocal& TqsProcesoLocal::CheckDebugRequest(bool pDefineRuta) {
  if (!FDebugMode) {
    // The path goes first because the request file is looked for beside the log.
    if (pDefineRuta) qsLog->setRutaArchivo(FStNombProg);
    qsLog->CheckDebugRequest();
    // Goes through the setter so that the base stores the flag as well and DebugModeCambiado runs.
    // Debug mode is switched on here, never off.
    if (qsLog->DebugMode()) SetDebugMode(true);
  }
  return *this;
}
