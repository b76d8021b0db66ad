// Dates and day counts of the general library: the actual and 30/360 day counts, month and year
// arithmetic that never produces an invalid day, month bounds, the elapsed-time text of the
// progress display, the stopwatches, and a few date helpers.
#include <array>
#include <cmath>
#include <string>

#include "general_library/UGnLibre.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"

namespace {

// The stopwatches belong to the unit, not to an instance: every data module of the process
// reads and starts the same five.
std::array<rtl::TDateTime, 5> gCronometros{};

// The fields are unsigned, so code that subtracts them widens them to int first, as the year,
// month and day differences in ContarDias do.
struct Partes {
  uint16_t Ano, Mes, Dia;
};

Partes Decodificar(rtl::TDateTime fecha) {
  int y = 0, m = 0, d = 0;
  rtl::DecodeDate(fecha, y, m, d);
  return {static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d)};
}

// The counts are 16-bit in the original arithmetic; keep the wrap.
int16_t A16(int v) {
  // A count of 40000, for example, comes back as -25536 (40000 - 65536).
  return static_cast<int16_t>(v);
}

char Mayuscula(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool TDtmGnLibre::EsBisiesto(uint16_t Year) {
  return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0);
}

// The last day of February stands for day 30, so the month weighs a full 30 days. 28 February 2023
// becomes day 30, while 28 February 2024 stays 28 because the 29th is that year's last day.
void TDtmGnLibre::ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay) {
  if (pWoMonth == 2) {
    const uint16_t ultimo = EsBisiesto(pWoYear) ? 29 : 28;
    if (pWoDay == ultimo) pWoDay = 30;
  } else if (pWoDay == 31) {
    pWoDay = 30;
  }
}

// Unlike ValidarLimFecCalCom, this leaves February alone: a start on the 28th or 29th keeps its
// real day.
void TDtmGnLibre::ValidarLimFecCalComInic(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay) {
  (void)pWoYear;
  (void)pWoMonth;
  if (pWoDay == 31) pWoDay = 30;
}

// Both ends are counted, so equal dates give 1. The first letter of tipo picks the calendar: 'A'
// for actual days, 'C' for 30/360. The test is case-sensitive, and an empty or different type
// gives 0.
int16_t TDtmGnLibre::ContarDias(rtl::TDateTime ini, rtl::TDateTime fin, const std::string& tipo,
                                bool consolidado) {
  const char codigo = tipo.empty() ? '\0' : tipo[0];
  if (codigo == 'A') {
    // The subtraction keeps the times of day: from 18:00 one day to 06:00 the next is 0.5 + 1,
    // truncated to 1. An end three days before the start gives -2.
    if (consolidado) return A16(static_cast<int>(std::trunc(fin.Val - ini.Val + 1.0)));
    return A16(rtl::DaysBetween(ini, fin) + 1);
  }
  if (codigo != 'C') return 0;

  Partes a = Decodificar(ini);
  Partes b = Decodificar(fin);
  auto validarInicio = [&](Partes& p) {
    if (consolidado)
      ValidarLimFecCalComInic(p.Ano, p.Mes, p.Dia);
    else
      ValidarLimFecCalCom(p.Ano, p.Mes, p.Dia);
  };
  auto diferencia = [&]() {
    return (static_cast<int>(b.Ano) - a.Ano) * 360 + (static_cast<int>(b.Mes) - a.Mes) * 30 +
           (static_cast<int>(b.Dia) - a.Dia);
  };

  // Both tests compare with a date at midnight, so a start or end that carries a time of day does
  // not enter this branch.
  const bool febrero = a.Mes == 2 && b.Mes == 2 && UltimoDiaDelMes(ini) == ini.Val &&
                       UltimoDiaDelMes(fin.Val + 1.0) == fin.Val + 1.0;
  if (febrero) {
    // A span that ends the day before the last of February counts as reaching the month's end.
    b.Dia = static_cast<uint16_t>(b.Dia + 1);
    validarInicio(a);
    ValidarLimFecCalCom(b.Ano, b.Mes, b.Dia);
    // No extra day is added here, because b.Dia was already moved forward. From 28 February 2023
    // to 28 February 2024 with consolidado false, both days become 30 and the result is 360.
    return A16(diferencia());
  }
  // A February start keeps its real day. From 1 to 28 February 2023 the end becomes day 30 and the
  // count is 29 + 1 = 30, a full commercial month. Outside February both start rules agree, so
  // consolidado changes a 'C' count just in the branch above.
  if (a.Mes != 2) validarInicio(a);
  ValidarLimFecCalCom(b.Ano, b.Mes, b.Dia);
  return A16(diferencia() + 1);
}

int16_t TDtmGnLibre::DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                               const std::string& pStTipoDeCalentario) {
  return ContarDias(pDTFechaIni, pDTFechaFin, pStTipoDeCalentario, false);
}

int16_t TDtmGnLibre::DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                     const std::string& pStTipoDeCalentario) {
  return ContarDias(pDTFechaIni, pDTFechaFin, pStTipoDeCalentario, true);
}

rtl::TDateTime TDtmGnLibre::EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) {
  // The direction is fixed before the loop. Each turn moves the month by 12 and the year by one,
  // and a range of twelve months cannot be jumped over. Month 14 becomes month 2 of the next year,
  // month 0 becomes December of the previous year, and month -3 becomes September of the previous
  // year.
  const int16_t paso = pSmMes == 0 ? -1 : (pSmMes > 0 ? 1 : -1);
  while (pSmMes < 1 || pSmMes > 12) {
    pSmAno = A16(pSmAno + paso);
    pSmMes = A16(pSmMes - 12 * paso);
  }
  if (pSmMes == 2) {
    // The day is cut after the month and year are settled, since the leap test needs the final
    // year. Days above 31 or below 1 are not adjusted and reach EncodeDate as they are.
    if (pSmDia >= 29 && pSmDia <= 31) pSmDia = EsBisiesto(static_cast<uint16_t>(pSmAno)) ? 29 : 28;
  } else if (pSmMes == 4 || pSmMes == 6 || pSmMes == 9 || pSmMes == 11) {
    if (pSmDia == 31) pSmDia = 30;
  }
  return rtl::EncodeDate(pSmAno, pSmMes, pSmDia);
}

rtl::TDateTime TDtmGnLibre::SumaAFecha(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDFecha,
                                       bool pBoAjusteUnDia) {
  // The extra day comes before the unit is applied, so month arithmetic starts from the next day:
  // 31 January plus one month gives 1 March with the adjustment, and the last day of February
  // without it.
  if (pBoAjusteUnDia) pTDFecha = pTDFecha.Val + 1.0;
  const Partes p = Decodificar(pTDFecha);
  switch (Mayuscula(pChUnidad)) {
    case 'A':
    case 'Y':
      // Years and months are rebuilt from the date parts and lose the time of day. Days and weeks
      // are added to the value itself and keep it.
      return EncodeDateC(A16(p.Ano + pSmCantidad), static_cast<int16_t>(p.Mes),
                         static_cast<int16_t>(p.Dia));
    case 'M':
      return EncodeDateC(static_cast<int16_t>(p.Ano), A16(p.Mes + pSmCantidad),
                         static_cast<int16_t>(p.Dia));
    case 'D':
      return pTDFecha.Val + pSmCantidad;
    case 'S':
      return pTDFecha.Val + 7.0 * pSmCantidad;
    default:
      throw rtl::Exception("Unidad de Tiempo inválida para la función SumaAFecha");
  }
}

rtl::TDateTime TDtmGnLibre::SumaAFechaComerc(int16_t pSmCantidad, char pChUnidad,
                                             rtl::TDateTime pTDFecha, bool pBoAjusteUnDia,
                                             char pChTipoCalen) {
  if (Mayuscula(pChUnidad) != 'D' || pChTipoCalen != 'C')
    return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
  if (pBoAjusteUnDia) pTDFecha = pTDFecha.Val + 1.0;
  // Each 31st inside the span is a day the commercial calendar does not have: step over it.
  int treintaYUnos = 0;
  // Both ends of the span are checked, the starting day included. For 15 January plus 30 days, the
  // 31st is found once, so 31 real days are added and the result is 15 February, one commercial
  // month later.
  for (int i = 0; i <= pSmCantidad; ++i)
    if (rtl::DayOf(pTDFecha.Val + i) == 31) ++treintaYUnos;
  return pTDFecha.Val + pSmCantidad + treintaYUnos;
}

uint16_t TDtmGnLibre::Year(rtl::TDateTime pTDFecha) {
  return Decodificar(pTDFecha).Ano;
}
uint16_t TDtmGnLibre::Month(rtl::TDateTime pTDFecha) {
  return Decodificar(pTDFecha).Mes;
}
uint16_t TDtmGnLibre::Day(rtl::TDateTime pTDFecha) {
  return Decodificar(pTDFecha).Dia;
}

rtl::TDateTime TDtmGnLibre::EneroPrimero(rtl::TDateTime pDTFecha) {
  return rtl::EncodeDate(Year(pDTFecha), 1, 1);
}

rtl::TDateTime TDtmGnLibre::DiciembreUltimo(rtl::TDateTime pDTFecha) {
  return rtl::EncodeDate(Year(pDTFecha), 12, 31);
}

rtl::TDateTime TDtmGnLibre::PrimerDiaDelMes(rtl::TDateTime pDTFecha) {
  const Partes p = Decodificar(pDTFecha);
  return rtl::EncodeDate(p.Ano, p.Mes, 1);
}

rtl::TDateTime TDtmGnLibre::UltimoDiaDelMes(rtl::TDateTime pDTFecha) {
  // The day cut in EncodeDateC is what makes this work: 31 January plus one month lands inside
  // February, whose first day minus one is 31 January. Without the cut the date could not be
  // built.
  return PrimerDiaDelMes(SumaAFecha(1, 'm', pDTFecha, false)).Val - 1.0;
}

rtl::TDateTime TDtmGnLibre::SumaATiempo(int16_t pSmCantidad, char pChUnidad,
                                        rtl::TDateTime pTDTiempo) {
  int h = 0, n = 0, s = 0, z = 0;
  rtl::DecodeTime(pTDTiempo, h, n, s, z);
  // The parts are unsigned 16-bit: a negative amount wraps and the encoding refuses it.
  uint16_t hh = static_cast<uint16_t>(h), mm = static_cast<uint16_t>(n),
           ss = static_cast<uint16_t>(s), ms = static_cast<uint16_t>(z);
  const auto suma = [&](uint16_t& parte) { parte = static_cast<uint16_t>(parte + pSmCantidad); };
  // An unknown unit adds nothing and returns the same time, whereas SumaAFecha throws for one.
  switch (Mayuscula(pChUnidad)) {
    case 'H':
      suma(hh);
      break;
    case 'M':
      suma(mm);
      break;
    case 'S':
      suma(ss);
      break;
    case 'L':
      suma(ms);
      break;
    default:
      break;
  }
  // The carries must run from the smallest part up, since each one can overflow the next. 10:59:50
  // plus 15 seconds gives 65 seconds, then 60 minutes, then 11:00:05. Hours have no carry into
  // days.
  ss = static_cast<uint16_t>(ss + ms / 1000);
  ms = ms % 1000;
  mm = static_cast<uint16_t>(mm + ss / 60);
  ss = ss % 60;
  hh = static_cast<uint16_t>(hh + mm / 60);
  mm = mm % 60;
  return rtl::EncodeTime(hh, mm, ss, ms);
}

std::string TDtmGnLibre::TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina) {
  constexpr int64_t kMsDia = 86400000;
  // Fractions of a millisecond are cut off, and the parts are printed without leading zeros: a
  // span of 1.5 days reads "1D:12H:0M:0S.".
  const int64_t ms = static_cast<int64_t>(std::trunc((pDtHorFina.Val - pDtHorInic.Val) * kMsDia));
  const int64_t dias = ms / kMsDia;
  int64_t resto = ms - dias * kMsDia;
  const int64_t horas = resto / 3600000;
  resto -= horas * 3600000;
  const int64_t minutos = resto / 60000;
  resto -= minutos * 60000;
  const int64_t segundos = resto / 1000;
  return std::to_string(dias) + "D:" + std::to_string(horas) + "H:" + std::to_string(minutos) +
         "M:" + std::to_string(segundos) + "S.";
}

rtl::TDateTime TDtmGnLibre::Cronometro(uint8_t pByCronometro, char pChAccion) {
  if (pChAccion != 'I' && pChAccion != 'R')
    throw rtl::Exception("Accion inválida para la función Cronometro");
  if (pByCronometro < 1 || pByCronometro > gCronometros.size())
    throw rtl::EListError(rtl::Format("Cronómetro %d inexistente: los cronómetros van del 1 al 5",
                                      static_cast<int>(pByCronometro)));
  // A reference, so that 'I' writes the shared array. Numbers 1 to 5 map to positions 0 to 4.
  rtl::TDateTime& inicio = gCronometros[pByCronometro - 1];
  const rtl::TDateTime ahora = rtl::Now();
  if (pChAccion == 'I') {
    inicio = ahora;
    return ahora;
  }
  // The result is in days, so 0.5 means twelve hours. Reading does not restart the stopwatch,
  // which can be read repeatedly.
  return ahora.Val - inicio.Val;
}

void TDtmGnLibre::IniciarCronometro(uint8_t pByCronometro) {
  Cronometro(pByCronometro, 'I');
}

rtl::TDateTime TDtmGnLibre::GetTiempoCronometro(uint8_t pByCronometro) {
  return Cronometro(pByCronometro, 'R');
}

std::string TDtmGnLibre::FechaServidor(rtl::TDateTime pDTFecha) {
  std::string formato;
  if (rtl::FileExists(kArchivoTextos)) {
    rtl::TIniFile ini{std::string(kArchivoTextos)};
    formato = ini.ReadString("FormatoFechaServidor", "Formato", "");
  }
  // A missing text file and a missing or blank entry end here alike. The format is read again on
  // each call.
  if (formato.empty())
    throw rtl::Exception("No se ha configurado un formato para fecha de servidor");
  return rtl::FormatDateTime(formato, pDTFecha);
}

bool TDtmGnLibre::EsFecha(const rtl::Variant& pVrFecha) {
  // The conversion itself is the test. Just cast errors mean "not a date"; other exceptions go on
  // to the caller.
  try {
    (void)pVrFecha.AsDateTime();
    return true;
  } catch (const rtl::EVariantTypeCastError&) {
    return false;
  }
}

std::string TDtmGnLibre::NombreMes(int16_t pSmMes, char pChTipo) {
  static constexpr std::array<const char*, 12> kLargos = {
      "ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
      "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
  static constexpr std::array<const char*, 12> kCortos = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                                          "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
  if (pSmMes < 1 || pSmMes > 12) return {};
  // 'C' selects the long names and any other letter the short ones: month 9 gives "SEPTIEMBRE"
  // with 'C' and "SEP" otherwise.
  return pChTipo == 'C' ? kLargos[pSmMes - 1] : kCortos[pSmMes - 1];
}

TDtmGnLibre::TArrayVar TDtmGnLibre::IntersecRangNum(const rtl::Variant& pVrRango1Izq,
                                                    const rtl::Variant& pVrRango1Der,
                                                    const rtl::Variant& pVrRango2Izq,
                                                    const rtl::Variant& pVrRango2Der) {
  const rtl::Variant& izq =
      rtl::Variant::Compare(pVrRango1Izq, pVrRango2Izq) >= 0 ? pVrRango1Izq : pVrRango2Izq;
  const rtl::Variant& der =
      rtl::Variant::Compare(pVrRango1Der, pVrRango2Der) <= 0 ? pVrRango1Der : pVrRango2Der;
  // The larger left end and the smaller right end bound the overlap. 1-10 and 5-20 give 5-10,
  // ranges that touch at 5 give 5-5, and separate ranges give two nulls.
  if (rtl::Variant::Compare(izq, der) <= 0) return {izq, der};
  return {rtl::Variant::Null(), rtl::Variant::Null()};
}
