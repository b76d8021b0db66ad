// The base component of a process object (unit uTqsProceso): company, session, user and
// program of the run, the run's named parameters and a private general library data module.
// TqsProcesoLocal (uTqsProcesoLocal.h) is the runner built on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Component.h"
#include "process_framework/uTqsParametros.h"

class TDtmGnLibre;

class TqsProceso : public rtl::TComponent {
 public:
  explicit TqsProceso(rtl::TComponent* AOwner);
  ~TqsProceso() override;
  std::string ClassName() const override { return "TqsProceso"; }

  int32_t InCodiEmpr() const { return GetInCodiEmpr(); }
  void SetInCodiEmpr(int32_t v) { FInCodiEmpr = v; }
  int32_t RegistrosAvance() const { return FRegistrosAvance; }
  void SetRegistrosAvance(int32_t v) { FRegistrosAvance = v; }
  int32_t TotalRegistros() const { return FTotalRegistros; }
  void SetTotalRegistros(int32_t v) { FTotalRegistros = v; }
  const std::string& StNombProg() const { return FStNombProg; }
  void SetStNombProg(const std::string& v) { FStNombProg = v; }
  const std::string& StCodiUsua() const { return FStCodiUsua; }
  void SetStCodiUsua(const std::string& v) { FStCodiUsua = v; }
  int32_t InSessionID() const { return FInSessionID; }
  void SetInSessionID(int32_t v) { FInSessionID = v; }
  bool DebugMode() const { return FDebugMode; }
  // Stores the flag, then tells the subclass.
  void SetDebugMode(bool v);
  const std::string& StConsulta() const { return FStConsulta; }
  void SetStConsulta(const std::string& v) { FStConsulta = v; }
  const std::string& StDriver() const { return FStDriver; }
  void SetStDriver(const std::string& v) { FStDriver = v; }
  bool ManejaTrx() const { return FManejaTrx; }
  void SetManejaTrx(bool v) { FManejaTrx = v; }
  bool ManejaLogCache() const { return FManejaLogCache; }
  void SetManejaLogCache(bool v) { FManejaLogCache = v; }
  int32_t ProgressBuffer() const { return FProgressBuffer; }
  void SetProgressBuffer(int32_t v) { FProgressBuffer = v; }

  TDtmGnLibre* gDtmLibre() const { return FDtmLibre; }

  // The run's named parameters; owned by the object.
  TqsParametros* qsParams = nullptr;

 protected:
  virtual int32_t GetInCodiEmpr() const { return FInCodiEmpr; }
  virtual void DebugModeCambiado() = 0;

  int32_t FInCodiEmpr = 0;
  int32_t FRegistrosAvance = 0;
  int32_t FTotalRegistros = 0;
  TDtmGnLibre* FDtmLibre = nullptr;
  std::string FStNombProg;
  std::string FStCodiUsua;
  int32_t FInSessionID = 0;
  bool FDebugMode = false;
  std::string FStConsulta;
  std::string FStDriver;
  bool FManejaTrx = false;
  bool FManejaLogCache = false;
  int32_t FProgressBuffer = 1;
};
