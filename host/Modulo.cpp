#include "host/Modulo.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/rtl/Strings.h"

namespace host {

namespace {

// The session texts are UTF-8; the module takes wide text (one code point per wchar_t here).
std::wstring Ancho(const std::string& s) {
  const std::u32string u = rtl::Utf8ToUtf32(s);
  return std::wstring(u.begin(), u.end());
}

}  // namespace

std::unique_ptr<TModulo> TModulo::Abrir(const std::string& path) {
  std::unique_ptr<TModulo> m(new TModulo());
  m->ruta_ = path;
  dlerror();
  m->handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (m->handle_ == nullptr) {
    const char* e = dlerror();
    throw EModulo("No se pudo cargar el módulo " + path + ": " + (e ? e : "error desconocido"));
  }
  // Every export must be there, also those the host does not call itself.
  void* simbolos[12] = {};
  for (size_t i = 0; i < 12; ++i) {
    simbolos[i] = ::dlsym(m->handle_, zudaver::kExportaciones[i]);
    if (simbolos[i] == nullptr)
      throw EModulo("El módulo " + path + " no exporta " + zudaver::kExportaciones[i]);
  }
  m->cambiarTamano_ = reinterpret_cast<zudaver::TCambiarTamano>(simbolos[1]);
  m->cambiarAltura_ = reinterpret_cast<zudaver::TCambiarAltura>(simbolos[2]);
  m->publicT_ = reinterpret_cast<zudaver::TGetServer>(simbolos[7]);
  m->nameNet_ = reinterpret_cast<zudaver::TGetServer>(simbolos[8]);
  m->guidNet_ = reinterpret_cast<zudaver::TGetServer>(simbolos[9]);
  m->unload_ = reinterpret_cast<zudaver::TVOpUnLoadDll>(simbolos[10]);
  m->load_ = reinterpret_cast<zudaver::TVOpLoadDll>(simbolos[11]);
  return m;
}

TModulo::~TModulo() {
  if (cargado_) {
    try {
      Descargar();
    } catch (...) {
      // a destructor cannot report; Descargar is called explicitly on every normal path
    }
  }
  if (handle_ != nullptr) ::dlclose(handle_);
}

zudaver::TVentana TModulo::Cargar(const TSesion& s) {
  cargado_ = true;
  return load_(0, Ancho(s.Protocolo), Ancho(s.Alias), Ancho(s.Servidor), Ancho(s.Usuario),
               Ancho(s.Clave), Ancho(s.Empresa), Ancho(s.Parametros), Ancho(s.Version));
}

void TModulo::Descargar() {
  if (!cargado_) return;
  cargado_ = false;
  unload_();
}

std::string RutaModuloPorOmision() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::current_path() / "vespro";
  return (exe.parent_path().parent_path() / "lib" / "CZudaver.ovxl").string();
}

}  // namespace host
