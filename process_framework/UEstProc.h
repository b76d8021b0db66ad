// The progress view of a running process (unit UEstProc): a gauge whose colour runs from green
// through yellow to red, the last item, the elapsed time on the application server's clock, an
// item counter ("3 de 10") and a step description.
//
// API overview
//   IniciarEstado(gauge, count, lblInfo, lblTime, lblItem, lblDesc, true);   // local progress row
//   ActualizarEstadoProceso(conn, company, session, gauge, lblInfo, lblTime, lblItem, start,
//                           lblDesc);             // stores what changed and refreshes
//   RegistrarAvance(user, program, session, company, employee, name, n, "N", description, now,
//                   total);                       // one progress row: the view follows at once,
//                                                 // asking the server for its clock
//   DetenerEstado();                              // timer off
//   LiberarEstado();                              // frees the display (module unload, tests)
// One display per module (gEstTimer), created on the first start. Its timer (19980 ms, owned by
// the application object) refreshes a remote progress row; in local mode it stays off.
// A start with a count of 0 keeps the gauge green: there is no colour step to take.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"

namespace data {
class IRemoteConnection;
class TClientDataSet;
}  // namespace data
namespace hostpkg {
class SClientDataSet;
}
namespace vcl {
class TGauge;
class TLabel;
class TTimer;
}  // namespace vcl

inline constexpr unsigned kIntervaloEstado = 19980;
inline constexpr const char* kProveedorRgpro = "DtsPGnRgpro";

class TEstTimer {
 public:
  TEstTimer();
  ~TEstTimer();
  TEstTimer(const TEstTimer&) = delete;
  TEstTimer& operator=(const TEstTimer&) = delete;

  data::IRemoteConnection* FDComCnction = nullptr;
  vcl::TTimer* FTimer = nullptr;
  int16_t FCodEmpr = 0;
  int32_t FCantRegis = 0;
  int32_t FInSessionID = 0;
  vcl::TGauge* FBarra = nullptr;
  vcl::TLabel* FLblDesProc = nullptr;
  vcl::TLabel* FLblInfo = nullptr;
  vcl::TLabel* FLblTiempo = nullptr;
  vcl::TLabel* FLblItemActual = nullptr;
  std::unique_ptr<hostpkg::SClientDataSet> FCdsGnRgpro;
  std::unique_ptr<data::TClientDataSet> FVdsGnRgpro;
  rtl::TDateTime FDtHorInic;
  double FCodEmpl = 0;
  double FColorRojo = 0;
  double FColorVerde = 255;
  double FPasosDeColor = 0;
  bool FBoLocal = true;

  void ActEstado();
  void TimerActualizar(rtl::TComponent* Sender);

 private:
  // Hears of the timer's end (the application object frees what it owns) and of the gauge's
  // and labels' (their form goes), so that no pointer outlives what it names.
  class TVigia;
  void Vigilar(rtl::TComponent* c);
  std::unique_ptr<TVigia> FVigia;
  friend void IniciarEstado(vcl::TGauge*, int32_t, vcl::TLabel*, vcl::TLabel*, vcl::TLabel*,
                            vcl::TLabel*, bool);
  friend void ActualizarEstadoProceso(data::IRemoteConnection*, int16_t, int32_t, vcl::TGauge*,
                                      vcl::TLabel*, vcl::TLabel*, vcl::TLabel*, rtl::TDateTime,
                                      vcl::TLabel*);
};

extern TEstTimer* gEstTimer;

void IniciarEstado(vcl::TGauge* pBarra, int32_t pCantRegis, vcl::TLabel* pLblInfo,
                   vcl::TLabel* pLblTiempo, vcl::TLabel* pLblItemActual, vcl::TLabel* pLblDesProc,
                   bool pBoLocal);
void ActualizarEstadoProceso(data::IRemoteConnection* pDComCnction, int16_t pCodEmpr,
                             int32_t pInSessionID, vcl::TGauge* pBarra, vcl::TLabel* pLblInfo,
                             vcl::TLabel* pLblTiempo, vcl::TLabel* pLblItemActual,
                             rtl::TDateTime pDtHorInic, vcl::TLabel* pLblDesProc);
void RegistrarAvance(const std::string& pCodUsua, const std::string& pCodProg, int32_t pInSessionID,
                     int16_t pCodEmpr, double pCodEmpl, const std::string& pNomEmpl,
                     int32_t pNroRegi, const std::string& pResultado,
                     const std::string& pDescripcion, rtl::TDateTime pFecha, int32_t pTotal);
void DetenerEstado();
void LiberarEstado();
// The application server's clock (its method BuscarFechaServidor).
rtl::TDateTime FechaHoraServidor(data::IRemoteConnection* pDComCnction);
