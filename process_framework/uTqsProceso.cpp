#include "process_framework/uTqsProceso.h"

#include <concepts>

#include "general_library/UGnLibre.h"
#include "platform/vcl/Forms.h"

namespace {

// The library module is created the way its class asks for: two-phase when it is a data module
// of the control model (stream, then OnCreate), else with its constructor.
template <class T>
T* CrearModulo(rtl::TComponent* owner) {
  if constexpr (vcl::Creatable<T>)
    return vcl::Create<T>(owner);
  else
    return new T(owner);
}

}  // namespace

TqsProceso::TqsProceso(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
  FDebugMode = false;  // the field, not the writer: the subclass does not exist yet
  FManejaTrx = false;
  FProgressBuffer = 1;
  qsParams = new TqsParametros(this);
  FDtmLibre = CrearModulo<TDtmGnLibre>(this);
}

TqsProceso::~TqsProceso() {
  delete FDtmLibre;
  FDtmLibre = nullptr;
  delete qsParams;
  qsParams = nullptr;
}

void TqsProceso::SetDebugMode(bool v) {
  FDebugMode = v;
  DebugModeCambiado();
}
