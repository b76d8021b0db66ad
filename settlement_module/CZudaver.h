// The module CZudaver.ovxl: the only way in are these twelve exports. The host hands over the
// session parameters and receives the window handle of the main form (VOpLoadDll or
// VOpLoadDllW), sizes that form (CambiarTamano, CambiarTamanoW, CambiarAltura), asks for the
// identity of the module's server objects (getServer*) and finally frees everything
// (VOpUnLoadDll, safe to call twice).
//
// ELF has no export ordinals; the list below keeps the names in their ordinal order (1 to 12).
// x86-64 has one calling convention, so the forms ending in W differ from the others only by
// their argument types: they take and hand out zero-terminated wide text that a C caller can
// use, while the others use the runtime's wide string type shared with the host.
//
// Loading the library creates nothing; exceptions raised while the module's objects are created
// leave VOpLoadDll and reach the host, which may then still call VOpUnLoadDll.
#pragma once

#include <cstdint>
#include <string>

namespace zudaver {
// The native window identifier of the main form, as the host embeds it.
using TVentana = std::uintptr_t;
}  // namespace zudaver

extern "C" {
// 1 .. 12
void CambiarTamanoW(const wchar_t* pAncho, const wchar_t* pAlto);
void CambiarTamano(int32_t pAncho, int32_t pAlto);
void CambiarAltura(int32_t pAlto);
const wchar_t* getServerPublicTW(const wchar_t** pTexto);
const wchar_t* getServerNameNetW(const wchar_t** pTexto);
const wchar_t* getServerGuidNetW(const wchar_t** pTexto);
zudaver::TVentana VOpLoadDllW(int32_t pReservado, const wchar_t* pProtocolo,
                              const wchar_t* pAliasCnx, const wchar_t* pServidor,
                              const wchar_t* pUsuario, const wchar_t* pClave,
                              const wchar_t* pEmpresa, const wchar_t* pParametros,
                              const wchar_t* pVersion);
std::wstring getServerPublicT();
std::wstring getServerNameNet();
std::wstring getServerGuidNet();
void VOpUnLoadDll();
zudaver::TVentana VOpLoadDll(int32_t pReservado, const std::wstring& pProtocolo,
                             const std::wstring& pAliasCnx, const std::wstring& pServidor,
                             const std::wstring& pUsuario, const std::wstring& pClave,
                             const std::wstring& pEmpresa, const std::wstring& pParametros,
                             const std::wstring& pVersion);
}

// Pointer types of the exports, for hosts that resolve them by name.
namespace zudaver {
using TCambiarTamanoW = decltype(&::CambiarTamanoW);
using TCambiarTamano = decltype(&::CambiarTamano);
using TCambiarAltura = decltype(&::CambiarAltura);
using TGetServerW = decltype(&::getServerPublicTW);
using TVOpLoadDllW = decltype(&::VOpLoadDllW);
using TGetServer = decltype(&::getServerPublicT);
using TVOpUnLoadDll = decltype(&::VOpUnLoadDll);
using TVOpLoadDll = decltype(&::VOpLoadDll);

// The export names in ordinal order.
inline constexpr const char* kExportaciones[12] = {
    "CambiarTamanoW",    "CambiarTamano",     "CambiarAltura", "getServerPublicTW",
    "getServerNameNetW", "getServerGuidNetW", "VOpLoadDllW",   "getServerPublicT",
    "getServerNameNet",  "getServerGuidNet",  "VOpUnLoadDll",  "VOpLoadDll"};
}  // namespace zudaver
