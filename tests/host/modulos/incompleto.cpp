// A library with all the entry points but VOpUnLoadDll.
#include <string>

#include "settlement_module/CZudaver.h"

extern "C" {
// C linkage exports these names unmangled, so a lookup by plain name finds each one, and the one
// left out is the one it misses.
void CambiarTamanoW(const wchar_t*, const wchar_t*) {}
void CambiarTamano(int32_t, int32_t) {}
void CambiarAltura(int32_t) {}
const wchar_t* getServerPublicTW(const wchar_t** p) {
  // Hands back the caller's own pointer and writes nothing through p, which must still be non-null
  // because it is dereferenced.
  return *p;
}
const wchar_t* getServerNameNetW(const wchar_t** p) {
  return *p;
}
const wchar_t* getServerGuidNetW(const wchar_t** p) {
  return *p;
}
zudaver::TVentana VOpLoadDllW(int32_t, const wchar_t*, const wchar_t*, const wchar_t*,
                              const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                              const wchar_t*) {
  return 0;
}
std::wstring getServerPublicT() {
  return {};
}
std::wstring getServerNameNet() {
  return {};
}
std::wstring getServerGuidNet() {
  return {};
}
// Ignores its arguments and answers a zero window, so nothing is created that would need
// unloading.
zudaver::TVentana VOpLoadDll(int32_t, const std::wstring&, const std::wstring&, const std::wstring&,
                             const std::wstring&, const std::wstring&, const std::wstring&,
                             const std::wstring&, const std::wstring&) {
  return 0;
}
}
