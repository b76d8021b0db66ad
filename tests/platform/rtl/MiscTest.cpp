/*
 * Checks the runtime helpers against literal expected values: command line, scope guards,
 * temporary folders, font families, number rounding and regional formatting. Several helpers keep
 * process-wide state (stored arguments, current format settings and their path, environment
 * variables), so a test that changes it resets it before it ends, by hand or with a guard. The
 * regional tests write a small ini file into a TempDir, load it, and compare the formatted output
 * or the error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Colors.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MathUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace rtl {
namespace {

TEST(CommandLine, ParamStrAndCount) {
  const char* argv[] = {"/opt/host", "uno", "dos", "tres", "4"};
  // The count passed in includes the program name, ParamCount does not: 5 entries give 4
  // parameters. An index outside 0 to 4 yields an empty string, not an error.
  SetCommandLine(5, argv);
  EXPECT_EQ(ParamCount(), 4);
  EXPECT_EQ(ParamStr(0), "/opt/host");
  EXPECT_EQ(ParamStr(4), "4");
  EXPECT_EQ(ParamStr(5), "");
  EXPECT_EQ(ParamStr(-1), "");
  // With no stored arguments, ParamStr(0) still names the running program, so this check depends
  // on the test binary having rtl_tests in its path.
  SetCommandLine(0, nullptr);
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_NE(ParamStr(0).find("rtl_tests"), std::string::npos);
  EXPECT_EQ(ParamStr(1), "");
}

TEST(ScopeGuards, RestoreOnEveryExitOrOnFailureOnly) {
  int state = 1, undone = 0, left = 0;
  auto run = [&](bool fail) {
    // Guards are destroyed in reverse order: undo, then exit, then keep, which puts state back to
    // 1 last.
    ValueRestorer keep(state, 2);
    ScopeExit exit([&] { ++left; });
    ScopeFailure undo([&] { ++undone; });
    EXPECT_EQ(state, 2);
    if (fail) throw EDatabaseError("primero");
  };
  run(false);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(undone, 0);
  // The counters carry on from the run above: left goes from 1 to 2 because ScopeExit acts on both
  // ways out, while undone goes from 0 to 1 only on this failing run.
  EXPECT_THROW(run(true), EDatabaseError);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(undone, 1);
  // An undo that fails itself does not hide the error that caused it.
  try {
    // This action throws while "primero" is already unwinding the stack. An exception escaping a
    // destructor at that point would end the process through std::terminate, so the guard has to
    // swallow it.
    ScopeFailure undo([] { throw EDatabaseError("segundo"); });
    throw EDatabaseError("primero");
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "primero");
  }
  // A guard made while another exception is leaving (in a destructor) counts only a new failure.
  struct Cleanup {
    int& count;
    ~Cleanup() {
      // "otro" is already in flight when this guard is made and still is when it is destroyed.
      // Nothing new failed in between, so undone must stay 1; a guard that asked merely whether
      // some exception is active would make it 2.
      ScopeFailure undo([this] { ++count; });
    }
  };
  EXPECT_THROW(
      {
        Cleanup c{undone};
        throw EDatabaseError("otro");
      },
      EDatabaseError);
  EXPECT_EQ(undone, 1);
}

// A closing action that can fail: its own error reaches the caller when nothing else is on its
// way, and gives way to the first error otherwise; it runs either way.
TEST(ScopeGuards, AFinallyActionReportsItsOwnErrorOnlyWhenNoOtherIsLeaving) {
  int closed = 0;
  auto run = [&](bool fail, bool closeFails) {
    // For the row {false, true} the error has to leave the destructor of close. C++ destructors
    // are noexcept by default, so Finally must allow its own to throw.
    Finally close([&] {
      ++closed;
      if (closeFails) throw EDatabaseError("al cerrar");
    });
    if (fail) throw EDatabaseError("primero");
  };
  const struct {
    bool fail, closeFails;
    const char* error;  // what the caller sees ("" for nothing)
  } casos[] = {
      {false, false, ""},
      {false, true, "al cerrar"},
      {true, false, "primero"},
      {true, true, "primero"},
  };
  for (const auto& c : casos) {
    // closed adds up over all the rows, so each run is compared with the count just before it.
    const int before = closed;
    std::string seen;
    try {
      run(c.fail, c.closeFails);
    } catch (const EDatabaseError& e) {
      seen = e.what();
    }
    EXPECT_EQ(seen, c.error) << c.fail << c.closeFails;
    EXPECT_EQ(closed, before + 1) << c.fail << c.closeFails;
  }
  // Two in one scope: the later one's error leaves, the earlier one still runs and is dropped.
  std::vector<int> order;
  // second is destroyed first, pushes 2 and throws "dos". That unwinding destroys first, which
  // pushes 1 and whose "uno" is dropped.
  EXPECT_EQ(testing::ErrorText<EDatabaseError>([&] {
              Finally first([&] {
                order.push_back(1);
                throw EDatabaseError("uno");
              });
              Finally second([&] {
                order.push_back(2);
                throw EDatabaseError("dos");
              });
            }),
            "dos");
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(TestFolders, EachIsItsOwnAndOneThatCannotBeMadeStopsTheTest) {
  std::string first;
  {
    testing::TempDir a, b;
    EXPECT_NE(a.Path(), b.Path());
    a.Put("sub/f.txt", "x");
    EXPECT_EQ(a.Get("sub/f.txt"), "x");
    // The path is copied out because a and its folder are gone after this block.
    first = a.Path();
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  // A temporary folder that is a file: no folder can be made there, and nothing is written at
  // the root instead.
  testing::TempDir holder;
  holder.Put("no-es-carpeta", "");
  const char* old = std::getenv("TMPDIR");
  // The value is copied before setenv, which may invalidate the pointer that getenv returned.
  // Afterwards old serves just to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", holder.File("no-es-carpeta").c_str(), 1);
  EXPECT_ANY_THROW(testing::TempDir());
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(Fonts, TheOriginalsFontsAreDrawnWithFamiliesOfTheSameMetrics) {
  EXPECT_EQ(FontFamilyFor("MS Sans Serif"), "Liberation Sans");
  // Font names are looked up without regard to case.
  EXPECT_EQ(FontFamilyFor("ARIAL"), "Liberation Sans");
  EXPECT_EQ(FontFamilyFor("Courier New"), "Liberation Mono");
  EXPECT_EQ(FontFamilyFor("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(FontFamilyFor("DejaVu Sans"), "DejaVu Sans");  // no stand-in: as named
}

TEST(Numbers, WholeAndFractionalParts) {
  // Int and Frac cut toward zero, so both parts keep the sign of the number: -2.75 has the
  // fraction -0.75, not 0.25.
  EXPECT_DOUBLE_EQ(Int(2.7), 2.0);
  EXPECT_DOUBLE_EQ(Int(-2.7), -2.0);
  EXPECT_NEAR(Frac(2.75), 0.75, 1e-15);
  EXPECT_NEAR(Frac(-2.75), -0.75, 1e-15);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Ceil(2.1), 3);
  EXPECT_EQ(Floor(-2.1), -3);
  // NaN, infinity and 1e300 have no 64-bit integer value, and a plain C++ cast of them is
  // undefined behavior, so the functions must test the range before they convert.
  EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
  EXPECT_THROW(Round(1e300), EInvalidOp);
  EXPECT_THROW(Trunc(std::numeric_limits<double>::infinity()), EInvalidOp);
}

TEST(Numbers, RoundingRules) {
  // Exact halves go to the even neighbor: 2.5 gives 2 and 3.5 gives 4. 2.4999 is no half and
  // simply goes to the nearest.
  struct Case {
    double x;
    int64_t round;
  } rounds[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}};
  for (const auto& c : rounds) EXPECT_EQ(Round(c.x), c.round) << c.x;

  // digit is a power of ten: -2 rounds to hundredths, 2 to hundreds. For 1250 and digit 2 the
  // scaled value is 12.5, which simple takes away from zero to 13 (1300) and banker to the even 12
  // (1200). 1350 scales to 13.5, where both give 14.
  struct RoundCase {
    double x;
    int digit;
    double simple, banker;
  } cases[] = {
      {1234.5678, -2, 1234.57, 1234.57},
      {2.5, 0, 3, 2},
      {-2.5, 0, -3, -2},
      {1250, 2, 1300, 1200},
      {1350, 2, 1400, 1400},
      {1.005, -2, 1.0, 1.0},  // binary 1.00499999...: the original's result
      {-1234.565, -2, -1234.57, -1234.56},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(SimpleRoundTo(c.x, c.digit), c.simple, 1e-9) << c.x << " " << c.digit;
    EXPECT_NEAR(RoundTo(c.x, c.digit), c.banker, 1e-9) << c.x << " " << c.digit;
  }
  // Without a digit argument the result has two decimals. 2.675 is stored slightly below the half
  // and still gives 2.68, unlike 1.005 in the table, so a change in how the value is scaled can
  // move either result.
  EXPECT_DOUBLE_EQ(SimpleRoundTo(2.675), 2.68);
  EXPECT_DOUBLE_EQ(IntPower(10, -2), 0.01);
  EXPECT_DOUBLE_EQ(IntPower(2, 10), 1024);
  // In binary 0.1 + 0.2 is 0.30000000000000004, so SameValue must compare with a tolerance, and
  // one well below 0.01.
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValue(0.3, 0.31));
  EXPECT_TRUE(IsZero(1e-13));
  EXPECT_EQ(Sign(-0.5), -1);
}

TEST(RegionalSettings, DefaultsPrintTheWorkedExamples) {
  FormatSettings fs;
  EXPECT_EQ(FormatFloat("#,##0.00", 1250.5, fs), "1,250.50");
  EXPECT_EQ(fs.CurrencyString + " " + FormatFloat("#,##0.00", 0, fs), "$ 0.00");
  EXPECT_EQ(FloatToStrF(0, TFloatFormat::ffCurrency, 12, 2, fs), "$ 0.00");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(2024, 3, 7), fs), "07/03/2024");
  // The name arrays start at 0: index 8 is the ninth month, and day 0 is Sunday.
  EXPECT_EQ(fs.LongMonthNames[8], "septiembre");
  EXPECT_EQ(fs.ShortDayNames[0], "dom");
}

TEST(RegionalSettings, ReadFromTheSettingsFile) {
  rtl::testing::TempDir dir;
  dir.Put("regional.ini",
          "[Regional]\n"
          "CurrencyString=S/\n"
          "CurrencyFormat=0\n"
          "NegCurrFormat=1\n"
          "DecimalSeparator=,\n"
          "ThousandSeparator=.\n"
          "ShortDateFormat=yyyy-mm-dd\n"
          "DateSeparator=-\n"
          "LongMonthNames=uno,dos,tres,cuatro,cinco,seis,siete,ocho,nueve,diez,once,doce\n");
  FormatSettings fs = LoadFormatSettings(dir / "regional.ini");
  EXPECT_EQ(fs.CurrencyString, "S/");
  // CurrencyFormat=0 and NegCurrFormat=1 put the minus first and the symbol right against the
  // digits; the file's separators turn 1250.5 into 1.250,50.
  EXPECT_EQ(FloatToStrF(-1250.5, TFloatFormat::ffCurrency, 12, 2, fs), "-S/1.250,50");
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 7), fs), "2024-03-07");
  EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2024, 3, 7), fs), "tres");
  EXPECT_EQ(fs.ShortMonthNames[0], "ene");  // not in the file: the default

  // The current instance follows the settings path.
  FormatSettings saved = CurrentFormatSettings();
  SetFormatSettingsPath(dir / "regional.ini");
  EXPECT_EQ(CurrentFormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(FloatToStr(2.5), "2,5");
  // Changing the path changes the current settings, as checked above, so the saved copy goes back
  // last.
  SetFormatSettingsPath("");
  SetCurrentFormatSettings(saved);
}

// A file the user named and mistyped, or one that cannot be read or parsed, is refused by name
// rather than leaving the defaults in place unnoticed; only the per-user default may be absent.
TEST(RegionalSettings, AMissingUnreadableOrBrokenFileIsRefusedByName) {
  rtl::testing::TempDir dir;
  const std::string missing = dir / "regionl.ini";
  // Without the second argument a missing file just yields the defaults; the calls below that pass
  // true refuse it.
  EXPECT_EQ(LoadFormatSettings(missing).DecimalSeparator, '.');
  std::filesystem::create_directory(dir / "carpeta.ini");
  // The third line has no equals sign. Error lines are counted from 1 and include the section
  // header.
  dir.Put("roto.ini", "[Regional]\nDecimalSeparator=,\nThousandSeparator .\n");
  dir.Put("seccion.ini", "[Regional\nDecimalSeparator=,\n");
  struct Case {
    std::string path, message;
  } cases[] = {
      {missing, "No existe el archivo de configuración regional " + missing},
      {dir / "carpeta.ini",
       "No se puede leer el archivo de configuración regional " + (dir / "carpeta.ini")},
      {dir / "roto.ini", "El archivo de configuración regional " + (dir / "roto.ini") +
                             " tiene un error en la línea 3"},
      {dir / "seccion.ini", "El archivo de configuración regional " + (dir / "seccion.ini") +
                                " tiene un error en la línea 1"},
  };
  const FormatSettings saved = CurrentFormatSettings();
  // A guard is used because each row leaves the process-wide path on a bad file, and it must be
  // cleared even if something throws midway.
  rtl::ScopeExit restore([&saved] {
    SetFormatSettingsPath("");
    SetCurrentFormatSettings(saved);
  });
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { LoadFormatSettings(c.path, true); }),
              c.message);
    SetFormatSettingsPath(c.path);
    EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([] { LoadCurrentFormatSettings(); }),
              c.message);
  }
  // The same path given through the environment must exist as well.
  ::setenv("VESPRO_REGIONAL_SETTINGS", missing.c_str(), 1);
  // Declared after restore, so it runs before it: the variable is already gone when restore clears
  // the path.
  rtl::ScopeExit unset([] { ::unsetenv("VESPRO_REGIONAL_SETTINGS"); });
  SetFormatSettingsPath("");
  EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([] { LoadCurrentFormatSettings(); }),
            "No existe el archivo de configuración regional " + missing);
}

TEST(RegionalSettings, MalformedValuesAreRefusedByName) {
  rtl::testing::TempDir dir;
  // R in a message stands for the file's path, known only at run time. The last row sets only the
  // decimal separator, which then equals the default thousands separator, so the clash is checked
  // after file and defaults are merged.
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {"CurrencyFormat=7", "El valor '7' de CurrencyFormat en R no es un número de 0 a 3"},
      {"DecimalSeparator=ab",
       "El valor 'ab' de DecimalSeparator en R no es un solo carácter ASCII"},
      {"ShortMonthNames=a,b",
       "El valor 'a,b' de ShortMonthNames en R no es una lista de 12 nombres separados por comas"},
      {"DecimalSeparator=,", "El separador decimal y el de miles de R son el mismo: ','"},
  };
  for (const Case& c : cases) {
    dir.Put("r.ini", std::string("[Regional]\n") + c.body + "\n");
    std::string message = c.message;
    // The search includes the blanks on both sides so that no R inside a word is replaced.
    message.replace(message.find(" R "), 3, " " + (dir / "r.ini") + " ");
    EXPECT_EQ(rtl::testing::ErrorText<EConvertError>([&] { LoadFormatSettings(dir / "r.ini"); }),
              message)
        << c.body;
  }
  // Quotes let a value consist of a single blank.
  dir.Put("r.ini", "[Regional]\nThousandSeparator=\" \"\n");
  EXPECT_EQ(LoadFormatSettings(dir / "r.ini").ThousandSeparator, ' ');
  // An empty thousands separator is accepted and turns grouping off.
  dir.Put("r.ini", "[Regional]\nThousandSeparator=\n");
  EXPECT_EQ(FormatFloat("#,##0", 1234567, LoadFormatSettings(dir / "r.ini")), "1234567");
}

}  // namespace
}  // namespace rtl
