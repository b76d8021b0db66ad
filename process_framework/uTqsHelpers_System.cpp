/*
 * Turns date-times and elapsed times into text and tests variants for content. The texts are put
 * together from decoded parts, so regional settings do not change them. TiempoTranscurrido is
 * DiferenciaTiempo with the separate parts thrown away, and TieneElementos rests on
 * CantidadElementos.
 */
#include "process_framework/uTqsHelpers_System.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/Strings.h"

namespace {

std::string DosDigitos(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::string FechaHoraATexto(rtl::TDateTime pFechaHora, bool pConSeparadores, bool pFecha,
                            bool pHora) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  rtl::DecodeDateTime(pFechaHora, y, mo, d, h, mi, s, ms);
  std::string r;
  if (pFecha) {
    r += std::to_string(y);
    if (pConSeparadores) r += '-';
    r += DosDigitos(mo);
    if (pConSeparadores) r += '-';
    r += DosDigitos(d);
  }
  if (pHora) {
    if (pConSeparadores && pFecha) r += ' ';
    r += DosDigitos(h);
    if (pConSeparadores) r += ':';
    r += DosDigitos(mi);
    if (pConSeparadores) r += ':';
    r += DosDigitos(s);
  }
  return r;
}

std::string DiferenciaTiempo(rtl::TDateTime pInicio, uint16_t& pHoras, uint16_t& pMinutos,
                             uint16_t& pSegundos, uint16_t& pMilisegundos, bool pConMilisegundos,
                             rtl::TDateTime pFin) {
  const double dif = pFin.Val - pInicio.Val;
  // Equal times give an empty text and zero parts, while a gap too short to round to one
  // millisecond gives "0:00:00".
  if (dif == 0.0) {
    pHoras = pMinutos = pSegundos = pMilisegundos = 0;
    return {};
  }
  constexpr int64_t kMsDia = 86400000;
  // The sign is dropped, so the order of the two times does not matter, and rounding keeps a
  // binary fraction such as 1/24 from losing a millisecond. Whole days go next: 1.5 days is
  // 129600000 ms, leaves 43200000 and reads "12:00:00".
  int64_t ms = std::llround(std::fabs(dif) * static_cast<double>(kMsDia));
  ms %= kMsDia;
  pHoras = static_cast<uint16_t>(ms / 3600000);
  ms %= 3600000;
  pMinutos = static_cast<uint16_t>(ms / 60000);
  ms %= 60000;
  pSegundos = static_cast<uint16_t>(ms / 1000);
  pMilisegundos = static_cast<uint16_t>(ms % 1000);
  std::string r = std::to_string(pHoras) + ":" + DosDigitos(pMinutos) + ":" + DosDigitos(pSegundos);
  if (pConMilisegundos) r += ":" + RellenarCeros(std::to_string(pMilisegundos), 2);
  return r;
}

std::string TiempoTranscurrido(rtl::TDateTime pInicio, bool pConMilisegundos, rtl::TDateTime pFin) {
  uint16_t h = 0, m = 0, s = 0, ms = 0;
  return DiferenciaTiempo(pInicio, h, m, s, ms, pConMilisegundos, pFin);
}

std::string RellenarCeros(const std::string& pTexto, int pAncho) {
  const int largo = static_cast<int>(rtl::Length(pTexto));
  if (largo >= pAncho) return pTexto;
  return std::string(static_cast<size_t>(pAncho - largo), '0') + pTexto;
}

int CantidadElementos(const rtl::Variant& v) {
  if (!v.IsArray()) return 0;
  // The high bound is inclusive and counted from 0, so a bound of 2 means 3 elements.
  return v.ArrayHighBound() + 1;
}

bool TieneElementos(const rtl::Variant& v) {
  return CantidadElementos(v) > 0;
}

bool EsVacio(const rtl::Variant& v) {
  return v.IsEmptyOrNull();
}
