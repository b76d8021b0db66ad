// Date-time texts, elapsed times and variant tests of the process framework (unit
// uTqsHelpers.System; the file name uses "_" for the unit's dot).
//
// API overview
//   FechaHoraATexto(d, sep, fecha, hora)   "2024-03-07 09:05:00", "20240307090500", "09:05:00"
//   TiempoTranscurrido(ini, conMs, fin)    "1:02:03" (hours not padded, days dropped), "" for 0
//   DiferenciaTiempo(ini, h, m, s, ms, conMs, fin)   the same with the parts as out values
//   RellenarCeros(text, width)             "7" -> "07"; a longer text unchanged
//   CantidadElementos / TieneElementos / EsVacio      variant tests
//   PalabrasSi, PalabrasNo                 constant word tables
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

inline constexpr std::array<std::string_view, 4> PalabrasSi = {"SI", "S", "TRUE", "VERDADERO"};
inline constexpr std::array<std::string_view, 4> PalabrasNo = {"NO", "N", "FALSE", "FALSO"};

std::string FechaHoraATexto(rtl::TDateTime pFechaHora, bool pConSeparadores, bool pFecha,
                            bool pHora);
std::string TiempoTranscurrido(rtl::TDateTime pInicio, bool pConMilisegundos, rtl::TDateTime pFin);
std::string DiferenciaTiempo(rtl::TDateTime pInicio, uint16_t& pHoras, uint16_t& pMinutos,
                             uint16_t& pSegundos, uint16_t& pMilisegundos, bool pConMilisegundos,
                             rtl::TDateTime pFin);
std::string RellenarCeros(const std::string& pTexto, int pAncho);
bool TieneElementos(const rtl::Variant& v);
// Empty or null (the variant of this platform has no interface values that could be "clear").
bool EsVacio(const rtl::Variant& v);
int CantidadElementos(const rtl::Variant& v);
