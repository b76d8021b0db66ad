// What the process framework reads of the host's process package: the session globals and the
// members of the base process form it uses, in one place, so that the runner reads as plain
// steps and the package's spelling of these stays in one file.
#pragma once

#include <cstdint>
#include <string>

namespace data {
class IRemoteConnection;
}
namespace hostpkg {
class TFrmFormaProcesos;
}
namespace rtl {
class TComponent;
}
class TDtmGnLibre;

namespace sesion {

// Read afresh at each call.
std::string NombrePrograma();  // gStNombProg
std::string CodigoUsuario();   // gStCodiUsua
int32_t IdSesion();            // gInSessionID
std::string Driver();          // gStDriver

// The component as a base process form, or nullptr.
hostpkg::TFrmFormaProcesos* ComoFormaBase(rtl::TComponent* c);
// The form's DCOMCnction.
data::IRemoteConnection* ConexionDe(hostpkg::TFrmFormaProcesos* f);
// The form's QsAsignarRptPreview with the library module.
void AsignarRptPreview(hostpkg::TFrmFormaProcesos* f, TDtmGnLibre* lib);

}  // namespace sesion
