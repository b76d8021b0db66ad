// The plug-in module as the host sees it: a shared library opened with dlopen whose twelve
// exports are resolved by name. Opening fails with a clear message when the file cannot be
// loaded or an export is missing. The library is never unmapped (RTLD_NODELETE): the module
// registers classes and handlers with the shared runtime, which outlives it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "host/Opciones.h"
#include "settlement_module/CZudaver.h"

namespace host {

class EModulo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TModulo {
 public:
  // Raises EModulo: "No se pudo cargar el módulo PATH: reason" or
  // "El módulo PATH no exporta NAME".
  static std::unique_ptr<TModulo> Abrir(const std::string& path);
  // Unloads the module's objects when they may still exist.
  ~TModulo();
  TModulo(const TModulo&) = delete;
  TModulo& operator=(const TModulo&) = delete;

  const std::string& Ruta() const { return ruta_; }

  // VOpLoadDll with the session; exceptions of the module pass through. After it was called
  // (also when it failed) the module is considered loaded until Descargar.
  zudaver::TVentana Cargar(const TSesion& sesion);
  // VOpUnLoadDll, once per Cargar.
  void Descargar();
  bool Cargado() const { return cargado_; }

  void CambiarTamano(int32_t ancho, int32_t alto) const { cambiarTamano_(ancho, alto); }
  void CambiarAltura(int32_t alto) const { cambiarAltura_(alto); }
  std::wstring ServerGuidNet() const { return guidNet_(); }
  std::wstring ServerNameNet() const { return nameNet_(); }
  std::wstring ServerPublicToken() const { return publicT_(); }

 private:
  TModulo() = default;
  std::string ruta_;
  void* handle_ = nullptr;
  bool cargado_ = false;
  zudaver::TVOpLoadDll load_ = nullptr;
  zudaver::TVOpUnLoadDll unload_ = nullptr;
  zudaver::TCambiarTamano cambiarTamano_ = nullptr;
  zudaver::TCambiarAltura cambiarAltura_ = nullptr;
  zudaver::TGetServer guidNet_ = nullptr;
  zudaver::TGetServer nameNet_ = nullptr;
  zudaver::TGetServer publicT_ = nullptr;
};

// Default module path: "<folder of the executable>/../lib/CZudaver.ovxl".
std::string RutaModuloPorOmision();

}  // namespace host
