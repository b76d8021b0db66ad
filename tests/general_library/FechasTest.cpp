/*
 * Checks the static date and time functions of TDtmGnLibre by calling them with fixed dates and
 * comparing the results with written-out values. The day counts are driven by tables of spans,
 * while the other groups call one function per expectation, including the inputs it must refuse.
 * Dates are compared through their serial value, where whole units are days and the fraction is
 * the time of day. Two tests depend on state outside the call: the stopwatch test installs its own
 * clock and must remove it, and the server date test rewrites a text file that the function reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "general_library/UGnLibre.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/rtl/ExpectError.h"

namespace {

using L = TDtmGnLibre;

rtl::TDateTime D(int y, int m, int d) {
  return rtl::EncodeDate(y, m, d);
}
rtl::TDateTime T(int h, int n, int s, int ms = 0) {
  return rtl::EncodeTime(h, n, s, ms);
}

// One span with the three counts expected for it: DiasEntre under "A", DiasEntre under "C" and
// DiasEntreConsol under "C".
struct CasoDias {
  rtl::TDateTime Inicio, Fin;
  int Actual, Comercial, ConsolComercial;
};

TEST(DiasEntre, TablaDeCalendarioActualYComercial) {
  // Both ends are counted, so January 1 to January 31 gives 31 under "A". Under "C" months have 30
  // days and the last day of February can stand for day 30: January 15 to February 28, 2023 is 30
  // + (30 - 15) + 1 = 46. In 2024 February 28 is not the last day, so February 1 to 28 stays at
  // 28.
  const CasoDias casos[] = {
      {D(2023, 1, 1), D(2023, 12, 31), 365, 360, 360},
      {D(2023, 1, 1), D(2023, 1, 31), 31, 30, 30},
      {D(2023, 1, 15), D(2023, 2, 28), 45, 46, 46},
      {D(2023, 1, 31), D(2023, 2, 28), 29, 31, 31},
      {D(2023, 2, 1), D(2023, 2, 28), 28, 30, 30},
      {D(2024, 2, 1), D(2024, 2, 28), 28, 28, 28},
      {D(2024, 2, 1), D(2024, 2, 29), 29, 30, 30},
      {D(2024, 2, 29), D(2024, 3, 31), 32, 32, 32},
      {D(2023, 1, 31), D(2023, 3, 1), 30, 32, 32},
      {D(2023, 2, 28), D(2024, 2, 28), 366, 360, 362},
      {D(2023, 2, 28), D(2024, 2, 29), 367, 363, 363},
      {D(2023, 2, 28), D(2023, 2, 27), 2, 0, 2},
      {D(2023, 3, 31), D(2023, 3, 31), 1, 1, 1},
      {D(2023, 3, 10), D(2023, 3, 1), 10, -8, -8},
  };
  for (const auto& c : casos) {
    // Names the failing row by its two serial values, since all rows share the same three
    // expectations.
    SCOPED_TRACE(std::to_string(c.Inicio.Val) + " -> " + std::to_string(c.Fin.Val));
    EXPECT_EQ(L::DiasEntre(c.Inicio, c.Fin, "A"), c.Actual);
    EXPECT_EQ(L::DiasEntre(c.Inicio, c.Fin, "C"), c.Comercial);
    EXPECT_EQ(L::DiasEntreConsol(c.Inicio, c.Fin, "C"), c.ConsolComercial);
  }
  // The consolidated "A" count keeps the sign: -9 days plus 1 is -8, where DiasEntre gives 10 for
  // the same reversed dates.
  EXPECT_EQ(L::DiasEntreConsol(D(2023, 3, 10), D(2023, 3, 1), "A"), -8);
}

TEST(DiasEntre, CodigosDeCalendario) {
  const auto a = D(2023, 1, 1), b = D(2023, 1, 31);
  // An unknown or empty code gives 0 without an error. The span is worth 31 or 30 under the valid
  // codes, so 0 cannot be a real count here.
  EXPECT_EQ(L::DiasEntre(a, b, "X"), 0);
  EXPECT_EQ(L::DiasEntre(a, b, ""), 0);
  EXPECT_EQ(L::DiasEntre(a, b, "c"), 0);  // compared exactly
  EXPECT_EQ(L::DiasEntreConsol(a, b, ""), 0);
  // Only the first character counts.
  EXPECT_EQ(L::DiasEntre(a, b, "Comercial"), 30);
}

TEST(DiasEntre, HorasDelDia) {
  // "A" drops the fraction of the absolute span; the consolidated form counts it, signed.
  const rtl::TDateTime ini = D(2023, 1, 1).Val + 0.75, fin = D(2023, 1, 3).Val + 0.25;
  EXPECT_EQ(L::DiasEntre(ini, fin, "A"), 2);        // 1.5 days -> 1, plus 1
  EXPECT_EQ(L::DiasEntreConsol(ini, fin, "A"), 2);  // trunc(2.5)
  EXPECT_EQ(L::DiasEntreConsol(fin, ini, "A"), 0);  // trunc(-0.5)
  EXPECT_EQ(L::DiasEntre(ini, fin, "C"), 3);        // times ignored
}

TEST(ValidarLimFecCalCom, FinesDeMes) {
  struct Caso {
    uint16_t Ano, Mes, Dia, Comercial, Inicial;
  };
  // Day 31 becomes 30 in both functions. They differ on the last day of February, which the first
  // raises to 30 and the second leaves at 28 or 29.
  const Caso casos[] = {
      {2023, 2, 28, 30, 28}, {2024, 2, 29, 30, 29}, {2024, 2, 28, 28, 28},
      {2023, 1, 31, 30, 30}, {2023, 4, 30, 30, 30}, {2023, 3, 15, 15, 15},
  };
  for (const auto& c : casos) {
    uint16_t y = c.Ano, m = c.Mes, d = c.Dia;
    L::ValidarLimFecCalCom(y, m, d);
    EXPECT_EQ(d, c.Comercial) << c.Ano << "-" << c.Mes << "-" << c.Dia;
    // The first call changed d through its reference, so the original day must be restored or the
    // second function would be tested on an already adjusted value.
    d = c.Dia;
    L::ValidarLimFecCalComInic(y, m, d);
    EXPECT_EQ(d, c.Inicial) << c.Ano << "-" << c.Mes << "-" << c.Dia;
  }
}

TEST(EsBisiesto, Gregoriano) {
  // A century year is leap only when 400 divides it: 2000 is, 1900 and 2100 are not.
  EXPECT_TRUE(L::EsBisiesto(2000));
  EXPECT_TRUE(L::EsBisiesto(2024));
  EXPECT_FALSE(L::EsBisiesto(1900));
  EXPECT_FALSE(L::EsBisiesto(2100));
  EXPECT_FALSE(L::EsBisiesto(2023));
}

TEST(EncodeDateC, MesesQueDesbordanYDiasQueNoExisten) {
  struct Caso {
    int16_t Ano, Mes, Dia;
    rtl::TDateTime Esperado;
  };
  // Months outside 1 to 12 roll the year: month 0 of 2023 is December 2022, so month -13 is
  // November 2021. The day is then cut to the length of the resulting month, as in month 14, day
  // 31, which ends on February 29, 2024.
  const Caso casos[] = {
      {2023, 14, 31, D(2024, 2, 29)},   {2023, 0, 15, D(2022, 12, 15)},
      {2023, -13, 10, D(2021, 11, 10)}, {2023, 4, 31, D(2023, 4, 30)},
      {2100, 2, 30, D(2100, 2, 28)},    {2023, 25, 1, D(2025, 1, 1)},
      {2023, -12, 5, D(2021, 12, 5)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(L::EncodeDateC(c.Ano, c.Mes, c.Dia).Val, c.Esperado.Val)
        << c.Ano << "/" << c.Mes << "/" << c.Dia;
  // Only days up to 31 are cut to fit; 32 and 0 raise an error even though the month is valid.
  EXPECT_THROW(L::EncodeDateC(2023, 2, 32), rtl::EConvertError);
  EXPECT_THROW(L::EncodeDateC(2023, 5, 0), rtl::EConvertError);
}

TEST(SumaAFecha, Unidades) {
  const rtl::TDateTime conHora = D(2023, 5, 10).Val + 0.5;
  // Month and year steps land on the last day of a shorter month: January 31 plus one month is
  // February 28.
  EXPECT_EQ(L::SumaAFecha(1, 'M', D(2023, 1, 31), false).Val, D(2023, 2, 28).Val);
  EXPECT_EQ(L::SumaAFecha(1, 'y', D(2024, 2, 29), false).Val, D(2025, 2, 28).Val);
  EXPECT_EQ(L::SumaAFecha(1, 'A', D(2024, 2, 29), false).Val, D(2025, 2, 28).Val);
  EXPECT_EQ(L::SumaAFecha(1, 'm', D(2023, 1, 30), true).Val, D(2023, 2, 28).Val);
  EXPECT_EQ(L::SumaAFecha(-2, 'M', D(2023, 1, 31), false).Val, D(2022, 11, 30).Val);
  EXPECT_EQ(L::SumaAFecha(2, 'S', conHora, false).Val, conHora.Val + 14);
  // The true flag makes the day count inclusive, so 3 days move the date by 4. The time of day
  // survives in day and week steps.
  EXPECT_EQ(L::SumaAFecha(3, 'd', conHora, true).Val, conHora.Val + 4);
  // Years and months drop the time of day.
  EXPECT_EQ(L::SumaAFecha(1, 'M', conHora, false).Val, D(2023, 6, 10).Val);
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { L::SumaAFecha(1, 'X', conHora, false); }),
            "Unidad de Tiempo inválida para la función SumaAFecha");
}

TEST(SumaAFechaComerc, SaltaLosTreintaYUno) {
  // Under 'C' the 31st is not counted: from January 28 the five days are 29, 30, 1, 2 and 3. Any
  // of the other codes tried here counts it and stops on February 2.
  EXPECT_EQ(L::SumaAFechaComerc(5, 'D', D(2023, 1, 28), false, 'C').Val, D(2023, 2, 3).Val);
  EXPECT_EQ(L::SumaAFechaComerc(5, 'D', D(2023, 1, 28), false, 'c').Val, D(2023, 2, 2).Val);
  EXPECT_EQ(L::SumaAFechaComerc(5, 'D', D(2023, 1, 28), false, 'A').Val, D(2023, 2, 2).Val);
  // Other units behave as SumaAFecha; the same message for a bad unit.
  EXPECT_EQ(L::SumaAFechaComerc(1, 'M', D(2023, 1, 31), false, 'C').Val, D(2023, 2, 28).Val);
  EXPECT_THROW(
      {
        try {
          L::SumaAFechaComerc(1, 'Q', D(2023, 1, 31), false, 'C');
        } catch (const rtl::Exception& e) {
          EXPECT_STREQ(e.what(), "Unidad de Tiempo inválida para la función SumaAFecha");
          // Rethrown after the text is checked, because the outer EXPECT_THROW must still see the
          // exception.
          throw;
        }
      },
      rtl::Exception);
}

TEST(LimitesDeMes, PrimerYUltimoDia) {
  // Three in the afternoon, so the whole-day results below also prove that the time is dropped.
  const rtl::TDateTime tarde = D(2024, 2, 10).Val + 15.0 / 24;
  EXPECT_EQ(L::UltimoDiaDelMes(tarde).Val, D(2024, 2, 29).Val);
  EXPECT_EQ(L::UltimoDiaDelMes(D(1900, 1, 31)).Val, D(1900, 1, 31).Val);
  EXPECT_EQ(L::UltimoDiaDelMes(D(1900, 2, 10)).Val, D(1900, 2, 28).Val);
  EXPECT_EQ(L::UltimoDiaDelMes(D(2023, 12, 5)).Val, D(2023, 12, 31).Val);
  EXPECT_EQ(L::PrimerDiaDelMes(tarde).Val, D(2024, 2, 1).Val);
  EXPECT_EQ(L::EneroPrimero(tarde).Val, D(2024, 1, 1).Val);
  EXPECT_EQ(L::DiciembreUltimo(tarde).Val, D(2024, 12, 31).Val);
  EXPECT_EQ(L::Year(tarde), 2024);
  EXPECT_EQ(L::Month(tarde), 2);
  EXPECT_EQ(L::Day(tarde), 10);
}

TEST(TimeEllapsed, Textos) {
  // The half second is cut, not rounded, and the cut goes toward zero: 3.5 seconds print as 3 and
  // -1.5 as -1.
  EXPECT_EQ(L::TimeEllapsed(T(10, 0, 0), T(11, 2, 3, 500)), "0D:1H:2M:3S.");
  EXPECT_EQ(L::TimeEllapsed(D(2023, 1, 1), D(2023, 1, 2).Val + 2.0 / 24), "1D:2H:0M:0S.");
  EXPECT_EQ(L::TimeEllapsed(T(10, 0, 1, 500), T(10, 0, 0)), "0D:0H:0M:-1S.");
  EXPECT_EQ(L::TimeEllapsed(T(10, 0, 0), T(10, 0, 0)), "0D:0H:0M:0S.");
}

TEST(SumaATiempo, PartesYAcarreo) {
  EXPECT_DOUBLE_EQ(L::SumaATiempo(90, 'm', T(10, 0, 0)).Val, T(11, 30, 0).Val);
  // 1500 milliseconds split into 1 second and 500 milliseconds; the second carries 59 into the
  // next minute.
  EXPECT_DOUBLE_EQ(L::SumaATiempo(1500, 'L', T(10, 0, 59)).Val, T(10, 1, 0, 500).Val);
  EXPECT_DOUBLE_EQ(L::SumaATiempo(2, 'h', T(10, 0, 0)).Val, T(12, 0, 0).Val);
  // Passing midnight is an error, not a wrap to the next day.
  EXPECT_THROW(L::SumaATiempo(30, 'S', T(23, 59, 45)), rtl::EConvertError);
  // An unknown unit gives the time of day unchanged; the date part is never kept.
  EXPECT_DOUBLE_EQ(L::SumaATiempo(5, 'X', D(2023, 1, 1).Val + T(8, 15, 0).Val).Val,
                   T(8, 15, 0).Val);
  // Negative amounts wrap in the unsigned parts and the encoding refuses them.
  EXPECT_THROW(L::SumaATiempo(-1, 'M', T(10, 0, 0)), rtl::EConvertError);
}

TEST(Cronometro, IniciarYLeer) {
  // A fixed clock makes the elapsed time exact: started at 45000.25 and read at 45000.50, the
  // stopwatch shows 0.25 of a day, six hours.
  rtl::SetClock([] { return rtl::TDateTime(45000.25); });
  EXPECT_EQ(L::Cronometro(2, 'I').Val, 45000.25);
  rtl::SetClock([] { return rtl::TDateTime(45000.50); });
  EXPECT_DOUBLE_EQ(L::GetTiempoCronometro(2).Val, 0.25);
  // The stopwatches belong to the unit: another instance's call reads the same one.
  L::IniciarCronometro(3);
  rtl::SetClock([] { return rtl::TDateTime(45001.0); });
  EXPECT_DOUBLE_EQ(L::Cronometro(3, 'R').Val, 0.5);
  // Action codes are case sensitive; 'i' is refused although 'I' starts the stopwatch.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { L::Cronometro(1, 'i'); }),
            "Accion inválida para la función Cronometro");
  EXPECT_THROW(L::Cronometro(0, 'I'), rtl::EListError);
  EXPECT_THROW(L::Cronometro(6, 'R'), rtl::EListError);
  // Removes the fixed clock, which would otherwise stay in force for later tests in the same
  // process.
  rtl::SetClock(nullptr);
}

TEST(EsFecha, Conversiones) {
  EXPECT_TRUE(L::EsFecha(rtl::Variant(rtl::TDateTime(45000.0))));
  EXPECT_TRUE(L::EsFecha(rtl::Variant(45000.5)));
  EXPECT_TRUE(L::EsFecha(rtl::Variant("15/03/2023")));
  EXPECT_TRUE(L::EsFecha(rtl::Variant()));  // empty converts to 0
  EXPECT_FALSE(L::EsFecha(rtl::Variant("31/02/2023")));
  EXPECT_FALSE(L::EsFecha(rtl::Variant("mañana")));
  EXPECT_FALSE(L::EsFecha(rtl::Variant::Null()));
}

TEST(NombreMes, LargosYCortos) {
  EXPECT_EQ(L::NombreMes(9, 'C'), "SEPTIEMBRE");
  // Only 'C' gives the long name here; 'c' and 'X' both give the short one. Months outside 1 to 12
  // give an empty text.
  EXPECT_EQ(L::NombreMes(9, 'c'), "SEP");
  EXPECT_EQ(L::NombreMes(1, 'C'), "ENERO");
  EXPECT_EQ(L::NombreMes(12, 'X'), "DIC");
  EXPECT_EQ(L::NombreMes(13, 'C'), "");
  EXPECT_EQ(L::NombreMes(0, 'C'), "");
}

TEST(IntersecRangNum, Rangos) {
  using V = rtl::Variant;
  // The result runs from the larger start to the smaller end, here 5 to 10. Ranges without a
  // common point give two nulls, and ranges that touch at 5 give 5 to 5, since the ends belong to
  // the range.
  auto r = L::IntersecRangNum(V(1), V(10), V(5), V(20));
  EXPECT_EQ(r[0], V(5));
  EXPECT_EQ(r[1], V(10));
  r = L::IntersecRangNum(V(1), V(4), V(5), V(20));
  EXPECT_TRUE(r[0].IsNull());
  EXPECT_TRUE(r[1].IsNull());
  r = L::IntersecRangNum(V(1), V(5), V(5), V(9));
  EXPECT_EQ(r[0], V(5));
  EXPECT_EQ(r[1], V(5));
  r = L::IntersecRangNum(V(2.5), V(8.0), V(1), V(7));
  EXPECT_EQ(r[0], V(2.5));
  EXPECT_EQ(r[1], V(7));
}

}  // namespace

#include "tests/general_library/CarpetaDelProducto.h"

namespace {

TEST(FechaServidor, FormatoDelArchivoDeTextos) {
  prueba::CarpetaDelProducto carpeta;
  const rtl::TDateTime d = rtl::EncodeDateTime(2023, 3, 15, 14, 5, 0, 0);
  // Run once for each state of the file, so that a missing file, a missing key and an empty key
  // are all held to the same message.
  auto falla = [&] {
    EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { TDtmGnLibre::FechaServidor(d); }),
              "No se ha configurado un formato para fecha de servidor")
        << "se esperaba el error del formato";
  };
  falla();  // no file
  carpeta.EscribirTextos("[FormatoFechaServidor]\nOtro=x\n");
  falla();  // no key
  carpeta.EscribirTextos("[FormatoFechaServidor]\nFormato=\n");
  falla();  // an empty key
  carpeta.EscribirTextos("[FormatoFechaServidor]\nFormato=yyyy-mm-dd hh:nn\n");
  EXPECT_EQ(TDtmGnLibre::FechaServidor(d), "2023-03-15 14:05");
}

}  // namespace
