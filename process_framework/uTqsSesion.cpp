#include "process_framework/uTqsSesion.h"

#include "general_library/UGnLibre.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/Ugnproce.h"

namespace sesion {

std::string NombrePrograma() {
  return hostpkg::gStNombProg;
}
std::string CodigoUsuario() {
  return hostpkg::gStCodiUsua;
}
int32_t IdSesion() {
  return hostpkg::gInSessionID;
}
std::string Driver() {
  return hostpkg::gStDriver;
}

hostpkg::TFrmFormaProcesos* ComoFormaBase(rtl::TComponent* c) {
  return dynamic_cast<hostpkg::TFrmFormaProcesos*>(c);
}

data::IRemoteConnection* ConexionDe(hostpkg::TFrmFormaProcesos* f) {
  return f ? f->DCOMCnction : nullptr;
}

void AsignarRptPreview(hostpkg::TFrmFormaProcesos* f, TDtmGnLibre* lib) {
  if (f && lib) f->QsAsignarRptPreview({lib});
}

}  // namespace sesion
