// A small module for the host's own tests: it keeps what the host hands to it and counts the
// calls, so that the tests can see the host's side of every entry point.
#include <stdexcept>
#include <string>

#include "settlement_module/CZudaver.h"

namespace {
struct TEco {
  std::wstring args[8];
  int cargas = 0;
  int descargas = 0;
  int ancho = 0, alto = 0, altura = 0;
  bool fallar = false;
};
TEco& Eco() {
  static TEco e;
  return e;
}
const wchar_t kTexto[] = L"eco";
}  // namespace

extern "C" {
void CambiarTamanoW(const wchar_t*, const wchar_t*) {}
void CambiarTamano(int32_t a, int32_t b) {
  Eco().ancho = a;
  Eco().alto = b;
}
void CambiarAltura(int32_t a) {
  Eco().altura = a;
}
const wchar_t* getServerPublicTW(const wchar_t** p) {
  return *p = kTexto;
}
const wchar_t* getServerNameNetW(const wchar_t** p) {
  return *p = kTexto;
}
const wchar_t* getServerGuidNetW(const wchar_t** p) {
  return *p = kTexto;
}
zudaver::TVentana VOpLoadDllW(int32_t, const wchar_t*, const wchar_t*, const wchar_t*,
                              const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                              const wchar_t*) {
  return 0;
}
std::wstring getServerPublicT() {
  return L"token";
}
std::wstring getServerNameNet() {
  return L"nombre";
}
std::wstring getServerGuidNet() {
  return L"guid";
}
void VOpUnLoadDll() {
  ++Eco().descargas;
}
zudaver::TVentana VOpLoadDll(int32_t, const std::wstring& a2, const std::wstring& a3,
                             const std::wstring& a4, const std::wstring& a5, const std::wstring& a6,
                             const std::wstring& a7, const std::wstring& a8,
                             const std::wstring& a9) {
  TEco& e = Eco();
  const std::wstring* a[8] = {&a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9};
  for (int i = 0; i < 8; ++i) e.args[i] = *a[i];
  ++e.cargas;
  if (e.fallar) throw std::runtime_error("fallo al crear");
  return 4242;
}

// Not part of a module's interface: lets the tests look inside.
const std::wstring* EcoArgumentos() {
  return Eco().args;
}
int EcoCuenta(int cual) {
  const TEco& e = Eco();
  return cual == 0   ? e.cargas
         : cual == 1 ? e.descargas
         : cual == 2 ? e.ancho
         : cual == 3 ? e.alto
                     : e.altura;
}
void EcoFallar(bool f) {
  Eco().fallar = f;
}
}
