/*
 * Checks a list of named variant values: how names are matched, how values read as other types,
 * and how the list travels as a variant array. The first tests settle the lookup rule that
 * SetParam, GetParametro and DeleteParam share, and the single-value tests work on entries outside
 * a list. The array tests then write a list, read back well-formed and odd arrays, and compare
 * through ToString, which shows order, spelling and values at once. The last two cover the array
 * helpers and ownership by a component.
 */
#include "process_framework/uTqsParametros.h"

#include <gtest/gtest.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

using rtl::Variant;

namespace {

// Each test gets a new, empty list. The default settings fix the decimal point that the expected
// "2.5" relies on.
class Parametros : public ::testing::Test {
 protected:
  void SetUp() override { rtl::SetCurrentFormatSettings(rtl::FormatSettings{}); }
  TqsParametros lista{nullptr};
};

// Blanks and control characters are cut from both ends, so " Año\x01" matches, while a blank
// inside the name counts. Only A to Z are folded: "año" finds "Año", but "AÑO" does not, since Ñ
// and ñ stay different.
TEST_F(Parametros, MatchingRuleTrimsAndFoldsOnlyAsciiLetters) {
  lista.SetParam("pSmCodEmpr", Variant(int32_t{3}));
  lista.SetParam("Año", Variant("x"));
  struct Caso {
    const char* buscado;
    bool encuentra;
  } casos[] = {
      {"pSmCodEmpr", true},   {" PSMCODEMPR ", true}, {"\tpsmcodempr\n", true},
      {"pSm CodEmpr", false}, {"pSmCodEmp", false},   {"AÑO", false},
      {"año", true},          {" Año\x01", true},
  };
  for (const Caso& c : casos) {
    const int antes = lista.Count();
    TqsParametro* p = lista.GetParametro(c.buscado);
    ASSERT_NE(p, nullptr);
    if (c.encuentra) {
      EXPECT_EQ(lista.Count(), antes) << c.buscado;
      // Both stored values are non-null, which tells a real match from an entry appended by the
      // lookup.
      EXPECT_FALSE(p->Valor().IsNull()) << c.buscado;
    } else {
      // A lookup of a missing name appends it, spelled as passed, with a null value.
      EXPECT_EQ(lista.Count(), antes + 1) << c.buscado;
      EXPECT_EQ(p->Nombre(), c.buscado);
      EXPECT_TRUE(p->Valor().IsNull());
      EXPECT_EQ(p->AsString(), "");
      EXPECT_EQ(p->AsInteger(), 0);
      // Removes the entry that the failed lookup appended, so each case starts from the same two
      // names.
      lista.DeleteParam(c.buscado);
    }
  }
}

TEST_F(Parametros, SetParamKeepsTheFirstSpellingAndReplacesTheValue) {
  lista.SetParam("pChEvaAudi", Variant("P")).SetParam("  pchevaaudi ", Variant("R"));
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista.ByIndex(0)->Nombre(), "pChEvaAudi");
  EXPECT_EQ(lista.GetParametro("pChEvaAudi")->AsString(), "R");
}

// Valid positions run from 0 to Count() - 1. With one entry, 0 is found while -1 and 1 give a null
// pointer.
TEST_F(Parametros, ByIndexOutOfRangeIsNull) {
  EXPECT_EQ(lista.ByIndex(0), nullptr);
  lista.SetParam("a", Variant(int32_t{1}));
  EXPECT_EQ(lista.ByIndex(-1), nullptr);
  EXPECT_EQ(lista.ByIndex(lista.Count()), nullptr);
  EXPECT_NE(lista.ByIndex(0), nullptr);
}

// Deleting uses the same matching rule, so " A" removes "a". An unknown name leaves the count at
// 2: unlike GetParametro, it appends nothing.
TEST_F(Parametros, DeleteParamRemovesOnlyAMatch) {
  lista.SetParam("a", Variant(int32_t{1})).SetParam("b", Variant(int32_t{2}));
  lista.DeleteParam("zz");
  EXPECT_EQ(lista.Count(), 2);
  lista.DeleteParam(" A");
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista.ByIndex(0)->Nombre(), "b");
}

// Values that cannot be converted read as "", 0, 0.0 or false. Text must be numeric as a whole, so
// "12x" gives 0 and not 12. The integer 2 for 2.5 fits both truncation and rounding half to even,
// so this case does not settle which applies.
TEST_F(Parametros, TypedReadersNeverRaise) {
  struct Caso {
    Variant valor;
    std::string texto;
    int32_t entero;
    double real;
    bool logico;
  } casos[] = {
      {Variant(), "", 0, 0.0, false},
      {Variant::Null(), "", 0, 0.0, false},
      {Variant("12x"), "12x", 0, 0.0, false},
      {Variant("42"), "42", 42, 42.0, true},
      {Variant(int32_t{7}), "7", 7, 7.0, true},
      {Variant(2.5), "2.5", 2, 2.5, true},
      {Variant(std::vector<Variant>{Variant(int32_t{1})}), "", 0, 0.0, false},
  };
  for (const Caso& c : casos) {
    TqsParametro p("x");
    p.SetValor(c.valor);
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(p.AsString(), c.texto);
    EXPECT_EQ(p.AsInteger(), c.entero);
    EXPECT_DOUBLE_EQ(p.AsFloat(), c.real);
    EXPECT_EQ(p.AsBoolean(), c.logico);
  }
  TqsParametro p("x");
  p.SetValor(Variant("no es fecha"));
  EXPECT_EQ(p.AsDate().Val, 0.0);
  EXPECT_EQ(p.AsDateTime().Val, 0.0);
}

// SetAsDate stores a plain double, so its text is "45000"; SetAsDateTime stores a date and prints
// as one. Either value reads back as 45000.0 through both date readers, so the choice shows only
// in the stored type and the text.
TEST_F(Parametros, TheTwoDateWritersDifferInTheirTextForm) {
  TqsParametro p("f");
  p.SetAsDate(45000.0);
  EXPECT_EQ(p.Valor().Type(), rtl::VarType::Double);
  EXPECT_EQ(p.AsString(), "45000");
  EXPECT_EQ(p.AsDateTime().Val, 45000.0);
  p.SetAsDateTime(45000.0);
  EXPECT_EQ(p.Valor().Type(), rtl::VarType::Date);
  EXPECT_EQ(p.AsString(), rtl::DateToStr(45000.0));
  EXPECT_EQ(p.AsDate().Val, 45000.0);
}

TEST_F(Parametros, ValorStoresACopyOfAnArray) {
  Variant arr(std::vector<Variant>{Variant(int32_t{1}), Variant(int32_t{2})});
  TqsParametro p("a");
  p.SetValor(arr);
  // Changes the source after it was stored; the entry must keep its own 1.
  arr[0] = Variant(int32_t{99});
  EXPECT_EQ(p.Valor()[0].AsInteger(), 1);
}

TEST_F(Parametros, ToStringOneLinePerEntryEachEndedByCrLf) {
  EXPECT_EQ(lista.ToString(), "");
  lista.SetParam("a", Variant(int32_t{1}))
      .SetParam("b", Variant("z"))
      .SetParam("c", Variant::Null());
  EXPECT_EQ(lista.ToString(), "a = 1\r\nb = z\r\nc = \r\n");
}

// The layout is a marker, the names joined by semicolons, one value per name, and one spare
// element left Empty. Two entries therefore take 2 + 2 + 1 = 5 elements. An empty list gives an
// array with no elements, not even the marker.
TEST_F(Parametros, WritesTheVariantArrayForm) {
  Variant v;
  lista.AssignToVarArray(v);
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(v.ArrayHighBound(), -1);

  lista.SetParam("a", Variant(int32_t{1})).SetParam("b", Variant::Null());
  lista.AssignToVarArray(v);
  ASSERT_EQ(v.ArrayLength(), 5u);
  EXPECT_EQ(v[0].AsString(), "<%PARAMETROS%>");
  EXPECT_EQ(v[1].AsString(), "a;b");
  EXPECT_EQ(v[2].AsInteger(), 1);
  EXPECT_TRUE(v[3].IsNull());
  EXPECT_TRUE(v[4].IsEmpty());
}

// Lets the tables below write an array as a braced list without naming the vector type.
Variant Arreglo(std::vector<Variant> e) {
  return Variant(std::move(e));
}

// Pairs names with values in order and stops at the shorter side, which is why the spare last
// element does no harm and why "x;y" with one value gives only x. The marker must match exactly,
// case included. Names are split at semicolons and kept untrimmed, so " a ;b;" yields " a ", "b"
// and an empty third name, yet an empty names element yields none.
TEST_F(Parametros, ReadsTheVariantArrayForm) {
  struct Caso {
    const char* nombre;
    Variant arreglo;
    std::string esperado;  // ToString of the list read
  } casos[] = {
      {"writer's form",
       Arreglo({Variant("<%PARAMETROS%>"), Variant("a;b"), Variant(int32_t{1}), Variant::Null(),
                Variant()}),
       "a = 1\r\nb = \r\n"},
      {"without the spare last element",
       Arreglo({Variant("<%PARAMETROS%>"), Variant("a;b"), Variant(int32_t{1}), Variant("q")}),
       "a = 1\r\nb = q\r\n"},
      {"more names than values", Arreglo({Variant("<%PARAMETROS%>"), Variant("x;y"), Variant("1")}),
       "x = 1\r\n"},
      {"more values than names",
       Arreglo({Variant("<%PARAMETROS%>"), Variant("x"), Variant("1"), Variant("2")}), "x = 1\r\n"},
      {"marker in lower case", Arreglo({Variant("<%parametros%>"), Variant("a"), Variant("1")}),
       ""},
      {"marker not a string", Arreglo({Variant(int32_t{0}), Variant("a"), Variant("1")}), ""},
      {"plain string", Variant("<%PARAMETROS%>"), ""},
      {"empty variant", Variant(), ""},
      {"empty array", Arreglo({}), ""},
      {"empty names", Arreglo({Variant("<%PARAMETROS%>"), Variant(""), Variant("1")}), ""},
      {"blanks belong to names",
       Arreglo({Variant("<%PARAMETROS%>"), Variant(" a ;b;"), Variant("1"), Variant("2"),
                Variant("3")}),
       " a  = 1\r\nb = 2\r\n = 3\r\n"},
      {"matching names share an entry, the later value wins",
       Arreglo({Variant("<%PARAMETROS%>"), Variant("a;A "), Variant("1"), Variant("2")}),
       "a = 2\r\n"},
  };
  for (const Caso& c : casos) {
    // Puts an old entry in before each read. It must be gone afterwards even when the array is
    // rejected, so a failed read leaves an empty list.
    lista.SetParam("viejo", Variant(int32_t{5}));
    lista.AssignFromVarArray(c.arreglo);
    EXPECT_EQ(lista.ToString(), c.esperado) << c.nombre;
  }
}

TEST_F(Parametros, RoundTripKeepsOrderTypesAndNulls) {
  lista.SetParam("pSmCodEmpr", Variant(int32_t{3}))
      .SetParam("pChEvaAudi", Variant("P"))
      .SetParam("nada", Variant::Null())
      .SetParam("f", Variant(rtl::TDateTime(45000.5)));
  Variant v;
  lista.AssignToVarArray(v);
  TqsParametros otra(nullptr);
  otra.AssignFromVarArray(v);
  ASSERT_EQ(otra.Count(), 4);
  EXPECT_EQ(otra.ToString(), lista.ToString());
  EXPECT_EQ(otra.ByIndex(0)->Valor().Type(), rtl::VarType::Integer);
  EXPECT_TRUE(otra.ByIndex(2)->Valor().IsNull());
  EXPECT_EQ(otra.ByIndex(3)->Valor().Type(), rtl::VarType::Date);

  // The empty list overwrites v with an array of no elements, and reading that clears the four
  // entries otra held.
  TqsParametros vacia(nullptr);
  vacia.AssignToVarArray(v);
  otra.AssignFromVarArray(v);
  EXPECT_EQ(otra.Count(), 0);
}

// The separator is not escaped when writing. The names element "a;b" is split in two, a takes the
// value 1, and b takes the spare Empty element that follows it.
TEST_F(Parametros, ANameWithASemicolonComesBackAsTwo) {
  lista.SetParam("a;b", Variant(int32_t{1}));
  Variant v;
  lista.AssignToVarArray(v);
  TqsParametros otra(nullptr);
  otra.AssignFromVarArray(v);
  ASSERT_EQ(otra.Count(), 2);
  EXPECT_EQ(otra.ByIndex(0)->Nombre(), "a");
  EXPECT_EQ(otra.ByIndex(0)->AsInteger(), 1);
  EXPECT_EQ(otra.ByIndex(1)->Nombre(), "b");
  EXPECT_TRUE(otra.ByIndex(1)->Valor().IsEmpty());
}

// A variant that is not an array counts 0 elements, even a string of three characters. The
// argument of CrearArregloVariant is the upper bound, not the size: 3 gives positions 0 to 3, four
// elements, the last of them Empty.
TEST(ParametrosArreglo, CountsAndCreatesArrays) {
  EXPECT_EQ(ContarElementos(Variant()), 0);
  EXPECT_EQ(ContarElementos(Variant("abc")), 0);
  EXPECT_EQ(ContarElementos(Variant(std::vector<Variant>{})), 0);
  EXPECT_EQ(ContarElementos(CrearArregloVariant(3)), 4);
  EXPECT_TRUE(CrearArregloVariant(3)[3].IsEmpty());
}

// The list registers with the owner passed to its constructor, and deleting that owner destroys
// it. The test must not delete lista itself, as that memory is already gone by then.
TEST(ParametrosComponente, OwnerFreesTheList) {
  auto* duenio = new rtl::TComponent(nullptr);
  auto* lista = new TqsParametros(duenio);
  lista->SetParam("a", Variant(int32_t{1}));
  EXPECT_EQ(duenio->ComponentCount(), 1u);
  delete duenio;  // LeakSanitizer checks the entries went with it
}

}  // namespace
