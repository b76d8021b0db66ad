// The library project: the module's entry points, its start-up (CrearFormas) and its unload.
#include "settlement_module/CZudaver.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>

#include "general_library/UGnLibre.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/CZudaverTextos.h"
#include "settlement_module/CrearObjeto.h"
#include "settlement_module/DFrReportes.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/URNmLiMe.h"
#include "settlement_module/UZudaver.h"

namespace {

using zudaver::CrearObjeto;
using zudaver::Liberar;

// The main form, once CrearFormas has created everything.
TFrmZudaver* gFrmPrincipal = nullptr;

// The module's settings file: CZudaver.ini beside the module's own file.
std::string RutaConfiguracion() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&RutaConfiguracion), &info) == 0 ||
      info.dli_fname == nullptr)
    return "CZudaver.ini";
  return (std::filesystem::path(info.dli_fname).parent_path() / "CZudaver.ini").string();
}

// Read once while the library is loaded; the wide copies are the constant texts whose
// addresses the W exports hand out.
struct TIdentidad {
  zudaver::TIdentidadServidor valores;
  zudaver::TAjustesLiquidacion ajustes;
  std::wstring guidNet, nameNet, publicToken;
};

const TIdentidad& Identidad() {
  static const TIdentidad id = [] {
    TIdentidad i;
    i.valores = zudaver::LeerIdentidadServidor(RutaConfiguracion());
    i.ajustes = zudaver::LeerAjustesLiquidacion(RutaConfiguracion());
    i.guidNet = zudaver::Utf8ToWide(i.valores.ServerGUIDNet);
    i.nameNet = zudaver::Utf8ToWide(i.valores.ServerNameNet);
    i.publicToken = zudaver::Utf8ToWide(i.valores.PublicKeyToken);
    return i;
  }();
  return id;
}

const wchar_t* EntregarTexto(const std::wstring& texto, const wchar_t** destino) {
  if (destino != nullptr) *destino = texto.c_str();
  return texto.c_str();
}

void CrearFormas() {
  CrearObjeto(DtmGnLibre);
  CrearObjeto(DtmZudaver);
  DtmZudaver->Ajustes = Identidad().ajustes;
  CrearObjeto(DtmFrReportes);
  CrearObjeto(FrmZudaver);
  CrearObjeto(FrmMenu);
  CrearObjeto(RptZudaLixPe);
  gFrmPrincipal = FrmZudaver;
}

zudaver::TVentana Cargar(const std::string (&a)[8]) {
  // a[0] .. a[7] are load arguments 2 .. 9.
  hostpkg::gStParSrv = a[2];
  hostpkg::gStParUsu = a[3];
  hostpkg::gStParPas = a[4];
  hostpkg::gStParEmp = a[5];
  hostpkg::gStParHpv = a[6];
  hostpkg::gStAliasCnx = a[1];
  if (!rtl::Trim(hostpkg::gStParHpv).empty()) {
    std::vector<std::string> lista;
    zudaver::SepararParametros(hostpkg::gStParHpv, lista);
    hostpkg::SetParams(std::move(lista));
  }
  hostpkg::gStProtocolo = a[0];

  const auto& id = Identidad().valores;
  hostpkg::gStServerGUID = id.ServerGUID;
  hostpkg::gStServerName = id.ServerName;
  hostpkg::gStServerGUIDNet = id.ServerGUIDNet;
  hostpkg::gStServerNameNet = id.ServerNameNet;
  hostpkg::gStPublicKeyToken = id.PublicKeyToken;

  const auto version = zudaver::SepararVersion(a[7]);
  hostpkg::gStVersionCliente = version.Version;
  hostpkg::gStFechaCliente = version.Fecha;

  CrearFormas();
  return gFrmPrincipal->Handle();
}

}  // namespace

extern "C" {

void CambiarTamanoW(const wchar_t* pAncho, const wchar_t* pAlto) {
  const int32_t ancho = rtl::StrToInt(zudaver::WidePtrToUtf8(pAncho));
  const int32_t alto = rtl::StrToInt(zudaver::WidePtrToUtf8(pAlto));
  CambiarTamano(ancho, alto);
}

void CambiarTamano(int32_t pAncho, int32_t pAlto) {
  if (gFrmPrincipal != nullptr) gFrmPrincipal->CambiarTamano(pAncho, pAlto);
}

void CambiarAltura(int32_t pAlto) {
  if (gFrmPrincipal != nullptr) gFrmPrincipal->CambiarAltura(pAlto);
}

const wchar_t* getServerPublicTW(const wchar_t** pTexto) {
  return EntregarTexto(Identidad().publicToken, pTexto);
}

const wchar_t* getServerNameNetW(const wchar_t** pTexto) {
  return EntregarTexto(Identidad().nameNet, pTexto);
}

const wchar_t* getServerGuidNetW(const wchar_t** pTexto) {
  return EntregarTexto(Identidad().guidNet, pTexto);
}

zudaver::TVentana VOpLoadDllW(int32_t, const wchar_t* pProtocolo, const wchar_t* pAliasCnx,
                              const wchar_t* pServidor, const wchar_t* pUsuario,
                              const wchar_t* pClave, const wchar_t* pEmpresa,
                              const wchar_t* pParametros, const wchar_t* pVersion) {
  using zudaver::WidePtrToUtf8;
  const std::string a[8] = {WidePtrToUtf8(pProtocolo),  WidePtrToUtf8(pAliasCnx),
                            WidePtrToUtf8(pServidor),   WidePtrToUtf8(pUsuario),
                            WidePtrToUtf8(pClave),      WidePtrToUtf8(pEmpresa),
                            WidePtrToUtf8(pParametros), WidePtrToUtf8(pVersion)};
  return Cargar(a);
}

std::wstring getServerPublicT() {
  return Identidad().publicToken;
}

std::wstring getServerNameNet() {
  return Identidad().nameNet;
}

std::wstring getServerGuidNet() {
  return Identidad().guidNet;
}

void VOpUnLoadDll() {
  // Every object that exists is freed even when closing the main form fails; the first failure
  // is reported once everything is gone.
  std::exception_ptr fallo;
  if (FrmZudaver != nullptr) {
    try {
      FrmZudaver->Close();
    } catch (...) {
      fallo = std::current_exception();
    }
    gFrmPrincipal = nullptr;
    Liberar(FrmZudaver);
  }
  gFrmPrincipal = nullptr;
  if (FrmMenu != nullptr) {
    try {
      FrmMenu->Close();
    } catch (...) {
      if (!fallo) fallo = std::current_exception();
    }
    Liberar(FrmMenu);
  }
  Liberar(DtmFrReportes);
  Liberar(DtmZudaver);
  Liberar(DtmGnLibre);
  Liberar(RptZudaLixPe);
  if (fallo) std::rethrow_exception(fallo);
}

zudaver::TVentana VOpLoadDll(int32_t, const std::wstring& pProtocolo, const std::wstring& pAliasCnx,
                             const std::wstring& pServidor, const std::wstring& pUsuario,
                             const std::wstring& pClave, const std::wstring& pEmpresa,
                             const std::wstring& pParametros, const std::wstring& pVersion) {
  using zudaver::WideToUtf8;
  const std::string a[8] = {WideToUtf8(pProtocolo),  WideToUtf8(pAliasCnx), WideToUtf8(pServidor),
                            WideToUtf8(pUsuario),    WideToUtf8(pClave),    WideToUtf8(pEmpresa),
                            WideToUtf8(pParametros), WideToUtf8(pVersion)};
  return Cargar(a);
}

}  // extern "C"
