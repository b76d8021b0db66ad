/*
 * Shows how far a long process has come by copying one progress row onto a gauge and four labels.
 * IniciarEstado prepares the display held in gEstTimer and picks the source of the row: a table in
 * memory that RegistrarAvance fills, or a remote query that a timer repeats.
 * ActualizarEstadoProceso stores the connection, session, start time and controls, and both
 * sources end in ActEstado, which reads the row and paints it. In local mode
 * ActualizarEstadoProceso must run before the first RegistrarAvance, because painting a row asks
 * the server for its clock over the stored connection.
 */
#include "process_framework/UEstProc.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "general_library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/RemoteServer.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

TEstTimer* gEstTimer = nullptr;

namespace {

// Cuts bytes up to 32 from both ends; text made only of blanks gives an empty string. The unsigned
// cast matters where char is signed: bytes of accented letters would be negative there and pass
// for blanks.
std::string Recortar(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// A label may be null, either because the caller left it out or because the watcher cleared it.
void Titulo(vcl::TLabel* l, const std::string& texto) {
  if (l) l->SetCaption(texto);
}

}  // namespace

// TEstTimer is not a component, so this ownerless helper receives the removal notices in its
// place. FVigia owns it, and it writes straight into the display's pointers.
class TEstTimer::TVigia : public rtl::TComponent {
 public:
  explicit TVigia(TEstTimer& e) : rtl::TComponent(nullptr), e_(e) {}

 protected:
  // Compares the removed component with all six pointers without stopping at the first match,
  // since one label may serve in two places. A new control pointer in TEstTimer needs a line here
  // and a call to Vigilar.
  void Notification(rtl::TComponent* c, rtl::TOperation op) override {
    if (op != rtl::TOperation::opRemove) return;
    auto olvidar = [c](auto*& p) {
      if (static_cast<rtl::TComponent*>(p) == c) p = nullptr;
    };
    olvidar(e_.FTimer);
    olvidar(e_.FBarra);
    olvidar(e_.FLblDesProc);
    olvidar(e_.FLblInfo);
    olvidar(e_.FLblTiempo);
    olvidar(e_.FLblItemActual);
  }

 private:
  TEstTimer& e_;
};

// The timer starts switched off; only a remote refresh through ActualizarEstadoProceso turns it
// on. Its handler holds this object's address, so the timer must not outlive the display.
TEstTimer::TEstTimer() : FVigia(std::make_unique<TVigia>(*this)) {
  FTimer = new vcl::TTimer(&vcl::Application());
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kIntervaloEstado);
  FTimer->OnTimer = [this](rtl::TComponent* Sender) { TimerActualizar(Sender); };
  Vigilar(FTimer);
}

// If the application object has already freed the timer, the watcher has set FTimer to null and
// the delete does nothing.
TEstTimer::~TEstTimer() {
  vcl::TTimer* t = FTimer;
  FTimer = nullptr;
  FVigia.reset();  // stops listening before the timer goes
  delete t;
}

void TEstTimer::Vigilar(rtl::TComponent* c) {
  if (c) FVigia->FreeNotification(c);
}

// Throws when there is no connection. ActEstado calls it in local mode too, so a local display
// also needs a connection before it can paint a row.
rtl::TDateTime FechaHoraServidor(data::IRemoteConnection* pDComCnction) {
  if (!pDComCnction)
    throw rtl::EDatabaseError(
        "No hay conexión con el servidor de aplicaciones para consultar su fecha y hora");
  rtl::Variant salida;
  std::string error;
  pDComCnction->AppServer().Call("BuscarFechaServidor", rtl::Variant(), salida, error);
  return salida.AsDateTime();
}

// Fetches the current row, then paints it. The local branch reads the table in memory as it
// stands; the remote branch runs its query again on each call.
void TEstTimer::ActEstado() {
  data::TClientDataSet* fila = nullptr;
  if (FBoLocal) {
    fila = FVdsGnRgpro.get();
    // Until the first RegistrarAvance creates the columns, the local table is closed and there is
    // nothing to paint. This lets ActualizarEstadoProceso be called early just to store its
    // arguments.
    if (!fila || !fila->Active() || !fila->FindField("COD_EMPL")) return;
  } else {
    hostpkg::SClientDataSet* q = FCdsGnRgpro.get();
    if (!q) return;
    q->Close();
    q->SetRemoteServer(FDComCnction);
    q->ProviderName = kProveedorRgpro;
    // The parameters are created once and reused, because the data set lives on between ticks. A
    // new remote start brings a fresh data set without parameters.
    if (q->Params().Count() == 0) {
      q->Params().CreateParam(data::TFieldType::ftSmallint, "PSM_COD_EMPR",
                              data::TParamType::ptInput);
      q->Params().CreateParam(data::TFieldType::ftInteger, "PIN_RMT_IPRO",
                              data::TParamType::ptInput);
      q->Params().CreateParam(data::TFieldType::ftString, "PST_COD_PROG",
                              data::TParamType::ptInput);
      q->Params().CreateParam(data::TFieldType::ftString, "PST_COD_USUA",
                              data::TParamType::ptInput);
    }
    q->Params().ParamByName("PSM_COD_EMPR").SetAsSmallInt(FCodEmpr);
    q->Params().ParamByName("PIN_RMT_IPRO").SetAsInteger(FInSessionID);
    q->Open();
    fila = q;
  }

  const data::TField* campoEmpl = fila->FindField("COD_EMPL");
  const double codEmpl = campoEmpl ? campoEmpl->AsFloat() : 0.0;
  // A missing field counts as 0, and 0 means there is no row to show: labels, gauge and colour
  // keep their last state.
  if (codEmpl != 0) {
    vcl::TProgressView vista;
    vista.lastItem = fila->FieldByName("COD_EMPL").AsString() + " " +
                     Recortar(fila->FieldByName("NOM_EMPL").AsString());
    Titulo(FLblInfo, vista.lastItem);
    vista.elapsed = TDtmGnLibre::TimeEllapsed(FDtHorInic, FechaHoraServidor(FDComCnction));
    Titulo(FLblTiempo, vista.elapsed);
    const int32_t total = fila->FieldByName("NUM_RGPR").AsInteger();
    // The row may correct the total given at the start: with 10 stored and 12 in the row, the
    // gauge's maximum and the counter text move to 12. A total of 0 is ignored.
    if (total > 0 && total != FCantRegis) {
      FCantRegis = total;
      if (FBarra) FBarra->SetMaxValue(total);
    }
    const std::string descripcion = Recortar(fila->FieldByName("DES_RGPR").AsString());
    // An empty description leaves the label's last text, and the step sent to the back end is read
    // from that label so that both show the same.
    if (FLblDesProc && !descripcion.empty()) FLblDesProc->SetCaption(descripcion);
    const int32_t nroRegi = fila->FieldByName("NRO_REGI").AsInteger();
    vista.counter = std::to_string(nroRegi) + " de " + std::to_string(FCantRegis);
    Titulo(FLblItemActual, vista.counter);
    vista.position = nroRegi;
    vista.total = FCantRegis;
    vista.step = FLblDesProc ? FLblDesProc->Caption() : descripcion;
    if (FBarra) {
      FBarra->SetProgress(nroRegi);
      // A run of 0 items has no colour step (and no maximum to divide by): the colour stays.
      if (FBarra->MaxValue() > 0 && FPasosDeColor != 0) {
        const double avance =
            static_cast<double>(FBarra->Progress()) / static_cast<double>(FBarra->MaxValue());
        // Red rises in the first half and green falls in the second. With 10 items and one refresh
        // per item the step is 51: items 1 to 5 take red from 51 to 255 (yellow at 5/10, which is
        // not above 0.5), and items 6 to 10 take green from 204 to 0. One step is taken per
        // refresh, so the limits 0 and 255 hold when there are more refreshes than steps.
        if (avance > 0.5) {
          FColorVerde -= FPasosDeColor;
          if (FColorVerde < 0) FColorVerde = 0;
        } else {
          FColorRojo += FPasosDeColor;
          if (FColorRojo > 255) FColorRojo = 255;
        }
      }
      FBarra->SetForeColor(vcl::RGB(static_cast<int>(std::trunc(FColorRojo)),
                                    static_cast<int>(std::trunc(FColorVerde)), 0));
      FBarra->Repaint();
    }
    vcl::Application().Backend().ProgressShown(vista);
    // Lets waiting events run in the middle of a refresh. A control freed by a handler is covered
    // by the watcher, but the display itself must survive, since the next statement writes to it.
    vcl::Application().ProcessMessages();
    FCodEmpl = codEmpl;
  }
  if (!FBoLocal) {
    // A remote refresh holds the calling thread for 2 x 666 = 1332 ms, even when there was no row
    // to paint.
    std::this_thread::sleep_for(std::chrono::milliseconds(666));
    std::this_thread::sleep_for(std::chrono::milliseconds(666));
  }
}

void TEstTimer::TimerActualizar(rtl::TComponent*) {
  ActEstado();
}

void IniciarEstado(vcl::TGauge* pBarra, int32_t pCantRegis, vcl::TLabel* pLblInfo,
                   vcl::TLabel* pLblTiempo, vcl::TLabel* pLblItemActual, vcl::TLabel* pLblDesProc,
                   bool pBoLocal) {
  // A second start reuses the display and its timer; the values below are what gets reset.
  if (!gEstTimer) gEstTimer = new TEstTimer();
  TEstTimer& e = *gEstTimer;
  e.FBoLocal = pBoLocal;
  // A fresh data set drops the previous run's row. RegistrarAvance relies on this table being
  // there whenever FBoLocal is true.
  if (pBoLocal)
    e.FVdsGnRgpro = std::make_unique<data::TClientDataSet>(nullptr);
  else
    e.FCdsGnRgpro = std::make_unique<hostpkg::SClientDataSet>(nullptr);

  e.FCantRegis = pCantRegis;
  e.FBarra = pBarra;
  e.FLblInfo = pLblInfo;
  e.FLblTiempo = pLblTiempo;
  e.FLblItemActual = pLblItemActual;
  // A null description label keeps the earlier one, whereas null for the other controls detaches
  // them.
  if (pLblDesProc) e.FLblDesProc = pLblDesProc;
  for (rtl::TComponent* c :
       {static_cast<rtl::TComponent*>(pBarra), static_cast<rtl::TComponent*>(pLblInfo),
        static_cast<rtl::TComponent*>(pLblTiempo), static_cast<rtl::TComponent*>(pLblItemActual),
        static_cast<rtl::TComponent*>(pLblDesProc)})
    e.Vigilar(c);

  Titulo(e.FLblInfo, "");
  Titulo(e.FLblTiempo, "0D:0H:0M:0S");
  Titulo(e.FLblItemActual, "0 de " + std::to_string(pCantRegis));
  Titulo(pLblDesProc, "Procesando...");

  e.FCodEmpl = 0;
  if (e.FBarra) {
    e.FBarra->SetMaxValue(pCantRegis);
    e.FBarra->SetProgress(0);
  }
  e.FColorRojo = 0;
  e.FColorVerde = 255;
  if (e.FBarra) e.FBarra->SetForeColor(vcl::RGB(0, 255, 0));
  // Half the items must carry one colour across its 255 levels: 10 items give 255 / 5 = 51. A
  // count of 0 would divide by zero, so the step is 0, which ActEstado takes as no colour change.
  e.FPasosDeColor = pCantRegis > 0 ? 255.0 / (static_cast<double>(pCantRegis) / 2.0) : 0.0;
}

void ActualizarEstadoProceso(data::IRemoteConnection* pDComCnction, int16_t pCodEmpr,
                             int32_t pInSessionID, vcl::TGauge* pBarra, vcl::TLabel* pLblInfo,
                             vcl::TLabel* pLblTiempo, vcl::TLabel* pLblItemActual,
                             rtl::TDateTime pDtHorInic, vcl::TLabel* pLblDesProc) {
  // Without a display the call does nothing, so it may come before IniciarEstado or after
  // LiberarEstado.
  if (!gEstTimer) return;
  TEstTimer& e = *gEstTimer;
  if (pDComCnction != e.FDComCnction) e.FDComCnction = pDComCnction;
  if (pCodEmpr != e.FCodEmpr) e.FCodEmpr = pCodEmpr;
  if (pInSessionID != e.FInSessionID) e.FInSessionID = pInSessionID;
  if (pBarra != e.FBarra) e.FBarra = pBarra;
  if (pLblInfo != e.FLblInfo) e.FLblInfo = pLblInfo;
  if (pLblTiempo != e.FLblTiempo) e.FLblTiempo = pLblTiempo;
  if (pLblItemActual != e.FLblItemActual) e.FLblItemActual = pLblItemActual;
  if (pDtHorInic.Val != e.FDtHorInic.Val) e.FDtHorInic = pDtHorInic;
  if (pLblDesProc && pLblDesProc != e.FLblDesProc) e.FLblDesProc = pLblDesProc;
  for (rtl::TComponent* c :
       {static_cast<rtl::TComponent*>(pBarra), static_cast<rtl::TComponent*>(pLblInfo),
        static_cast<rtl::TComponent*>(pLblTiempo), static_cast<rtl::TComponent*>(pLblItemActual),
        static_cast<rtl::TComponent*>(pLblDesProc)})
    e.Vigilar(c);
  // ActEstado lets events run, so a live timer could start a second refresh inside this one. If
  // the refresh throws, the timer stays off until a later call succeeds.
  if (e.FTimer) e.FTimer->SetEnabled(false);
  e.ActEstado();
  if (!e.FBoLocal && e.FTimer) e.FTimer->SetEnabled(true);
}

void RegistrarAvance(const std::string& pCodUsua, const std::string& pCodProg, int32_t pInSessionID,
                     int16_t pCodEmpr, double pCodEmpl, const std::string& pNomEmpl,
                     int32_t pNroRegi, const std::string& pResultado,
                     const std::string& pDescripcion, rtl::TDateTime pFecha, int32_t pTotal) {
  // Only local mode keeps its row here; in remote mode the call returns without doing anything.
  if (!gEstTimer || !gEstTimer->FBoLocal) return;
  TEstTimer& e = *gEstTimer;
  // A total of 0 means the count already stored.
  const int32_t total = pTotal == 0 ? e.FCantRegis : pTotal;
  data::TClientDataSet* ds = e.FVdsGnRgpro.get();
  try {
    // The columns are defined on the first call after a start. ActEstado reads several of them by
    // name, so a renamed column must change there as well.
    if (!ds->Active()) {
      auto& defs = ds->FieldDefs();
      defs.Clear();
      defs.Add("RMT_IPRO", data::TFieldType::ftInteger);
      defs.Add("COD_EMPR", data::TFieldType::ftSmallint);
      defs.Add("COD_EMPL", data::TFieldType::ftFloat);
      defs.Add("NOM_EMPL", data::TFieldType::ftString, 128);
      defs.Add("NRO_REGI", data::TFieldType::ftInteger);
      defs.Add("COD_USUA", data::TFieldType::ftString, 8);
      defs.Add("COD_PROG", data::TFieldType::ftString, 8);
      defs.Add("RES_RGPR", data::TFieldType::ftString, 1);
      defs.Add("DES_RGPR", data::TFieldType::ftString, 255);
      defs.Add("FEC_RGPR", data::TFieldType::ftDateTime);
      defs.Add("NUM_RGPR", data::TFieldType::ftFloat);
      ds->CreateDataSet();
    }
    // The table holds one row at a time, so the row just posted is the current one that ActEstado
    // reads.
    ds->EmptyDataSet();
    ds->Append();
    ds->FieldByName("RMT_IPRO").SetAsInteger(pInSessionID);
    ds->FieldByName("COD_EMPR").SetAsInteger(pCodEmpr);
    ds->FieldByName("COD_EMPL").SetAsFloat(pCodEmpl);
    ds->FieldByName("NOM_EMPL").SetAsString(pNomEmpl);
    ds->FieldByName("NRO_REGI").SetAsInteger(pNroRegi);
    ds->FieldByName("COD_USUA").SetAsString(pCodUsua);
    ds->FieldByName("COD_PROG").SetAsString(pCodProg);
    ds->FieldByName("RES_RGPR").SetAsString(pResultado);
    ds->FieldByName("DES_RGPR").SetAsString(pDescripcion);
    ds->FieldByName("FEC_RGPR").SetAsDateTime(pFecha);
    ds->FieldByName("NUM_RGPR").SetAsFloat(total);
    ds->Post();
  } catch (const std::exception& ex) {
    // Leaves insert state so that the next call can append again. The inner catch keeps a failing
    // Cancel from hiding the first error, which is rethrown with a prefix.
    try {
      if (ds->State() == data::TDataSetState::dsInsert) ds->Cancel();
    } catch (const std::exception&) {
    }
    throw rtl::Exception(std::string("Iniciar Registro del Proceso: ") + ex.what());
  }
  // Hands back the stored values, so only company and session can change. This stands outside the
  // try: errors from painting reach the caller without the prefix, with the row already posted.
  ActualizarEstadoProceso(e.FDComCnction, pCodEmpr, pInSessionID, e.FBarra, e.FLblInfo,
                          e.FLblTiempo, e.FLblItemActual, e.FDtHorInic, e.FLblDesProc);
}

// The display and its data stay, and the next remote ActualizarEstadoProceso turns the timer on
// again.
void DetenerEstado() {
  if (gEstTimer && gEstTimer->FTimer) gEstTimer->FTimer->SetEnabled(false);
}

// Setting the pointer to null turns later updates into calls without effect and lets IniciarEstado
// build a new display.
void LiberarEstado() {
  delete gEstTimer;
  gEstTimer = nullptr;
}
