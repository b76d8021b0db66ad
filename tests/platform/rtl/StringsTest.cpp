/*
 * Checks that the string routines treat text as UTF-8 and count positions in characters from 1,
 * while std::string counts bytes from 0. Bytes that form no valid character count as one each, so
 * damaged text can still be indexed. Case handling comes in two kinds, one for ASCII letters alone
 * and one for other alphabets too. Delete and Insert change their argument in place; the other
 * routines are checked by what they return.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Strings.h"

namespace rtl {
namespace {

TEST(Strings, LengthsAndCopiesCountCharacters) {
  const std::string s = "canción añeja";  // ó and ñ are two bytes each
  EXPECT_EQ(s.size(), 15u);
  EXPECT_EQ(Length(s), 13u);
  // An index below 1 is read as 1 without shortening the count, so {-5, 3} still gives "can". A
  // count beyond the end is cut short, and a start past character 13 gives an empty string.
  struct Case {
    int64_t index, count;
    const char* expected;
  } cases[] = {
      {1, 7, "canción"}, {6, 1, "ó"},       {6, 2, "ón"},  {9, 5, "añeja"},
      {10, 1, "ñ"},      {9, 100, "añeja"}, {0, 3, "can"}, {-5, 3, "can"},
      {14, 1, ""},       {13, 1, "a"},      {1, 0, ""},    {1, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Copy(s, c.index, c.count), c.expected) << c.index;
  EXPECT_EQ(LeftStr(s, 6), "canció");
  EXPECT_EQ(RightStr(s, 5), "añeja");
  EXPECT_EQ(RightStr("ñ", 5), "ñ");
  EXPECT_EQ(Length(""), 0u);
}

TEST(Strings, BadUtf8CountsByteByByteAndNeverSplitsAGoodCharacter) {
  // The literal is split because b is a hex digit: written together, \xC3b would be read as one
  // longer escape.
  const std::string broken =
      "a\xC3"
      "b\xFF"
      "é";  // a stray lead byte, an invalid byte
  EXPECT_FALSE(IsValidUtf8(broken));
  EXPECT_EQ(Length(broken), 5u);
  EXPECT_EQ(Copy(broken, 5, 1), "é");
  // Each bad byte becomes one replacement character (EF BF BD), so the text still has 5
  // characters, but more bytes.
  EXPECT_EQ(SanitizeUtf8(broken),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "é");
  EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(broken)));
  // In turn: an overlong form of zero, an encoded surrogate, a code above U+10FFFF and a character
  // cut short. A check of lead and continuation bytes alone would let the first three through.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  EXPECT_TRUE(IsValidUtf8("€ 𝄞 ñ"));
  // Truncating to a byte budget backs up to a character boundary.
  EXPECT_EQ(TruncateBytes("añejo", 2), "a");
  EXPECT_EQ(TruncateBytes("añejo", 3), "añ");
  EXPECT_EQ(TruncateBytes("€uro", 2), "");
  EXPECT_EQ(TruncateBytes("abc", 10), "abc");
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32("ñ€𝄞")), "ñ€𝄞");
  // A surrogate is no character by itself, so the replacement character is returned.
  EXPECT_EQ(CodePointToUtf8(0xD800), "\xEF\xBF\xBD");
}

TEST(Strings, PositionsAreInCharacters) {
  EXPECT_EQ(Pos("ción", "canción"), 4);
  EXPECT_EQ(Pos("x", "canción"), 0);
  // An empty search text is never found here, whereas std::string::find would report a match at
  // the start.
  EXPECT_EQ(Pos("", "abc"), 0);
  // The search starts at the given character, but the result counts from the start of the text:
  // "a" is at 2, 4 and 6, so from 3 the answer is 4. A start outside the text gives 0.
  EXPECT_EQ(PosEx("a", "banana", 3), 4);
  EXPECT_EQ(PosEx("a", "banana", 7), 0);
  EXPECT_EQ(PosEx("a", "banana", 0), 0);
  EXPECT_EQ(PosEx("ñ", "ñoño", 2), 3);
  // The byte 0xB1 of "ñ" (C3 B1) must not match inside another character.
  EXPECT_EQ(Pos("\xB1", "ñ"), 0);
  // The first argument is a set of characters, and the last one found wins. The dot is character
  // 14 but byte 15, because of the ñ.
  EXPECT_EQ(LastDelimiter("\\.", "C:\\Vespro\\año.ini"), 14);
  EXPECT_EQ(LastDelimiter("/", "abc"), 0);
  std::string s = "canción";
  Delete(s, 5, 2);
  EXPECT_EQ(s, "cancn");
  Insert("ñ", s, 3);
  EXPECT_EQ(s, "cañncn");
  // A start past the end changes nothing and raises no error.
  Delete(s, 10, 1);
  EXPECT_EQ(s, "cañncn");
}

TEST(Strings, TrimRemovesCodesUpTo32) {
  EXPECT_EQ(Trim(" \t\r\n\x01 año \x1F"), "año");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not code <= 32
}

TEST(Strings, Case) {
  struct Case {
    const char* in;
    const char* upperAscii;
    const char* upperAll;
    const char* lowerAll;
  } cases[] = {
      {"canción", "CANCIóN", "CANCIÓN", "canción"},
      {"Ñandú", "ÑANDú", "ÑANDÚ", "ñandú"},
      {"straße", "STRAßE", "STRAßE", "straße"},
      {"ÿ ŀ", "ÿ ŀ", "Ÿ Ŀ", "ÿ ŀ"},
      {"Ωmega привет", "ΩMEGA привет", "ΩMEGA ПРИВЕТ", "ωmega привет"},
      {"abc123", "ABC123", "ABC123", "abc123"},
      {"tiếng việt", "TIếNG VIệT", "TIẾNG VIỆT", "tiếng việt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperCase(c.in), c.upperAscii) << c.in;
    EXPECT_EQ(AnsiUpperCase(c.in), c.upperAll) << c.in;
    // The input is the upper-case column, so this checks the way back: "ÑANDÚ" gives "ñandú".
    EXPECT_EQ(AnsiLowerCase(c.upperAll), c.lowerAll) << c.in;
  }
  EXPECT_EQ(LowerCase("ÁBC"), "Ábc");
  EXPECT_TRUE(SameText("Textos.INI", "textos.ini"));
  // SameText folds ASCII letters only, so Ñ and ñ differ; AnsiSameText matches them.
  EXPECT_FALSE(SameText("AÑO", "año"));
  EXPECT_TRUE(AnsiSameText("AÑO", "año"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_EQ(CompareText("", ""), 0);
  // CompareStr goes by byte values, where B (66) comes before a (97).
  EXPECT_LT(CompareStr("B", "a"), 0);
  // StartsText and EndsText take the searched part first, ContainsText takes it second.
  EXPECT_TRUE(StartsText("MONTO", "monto0"));
  EXPECT_TRUE(EndsText(".INI", "textos.ini"));
  EXPECT_TRUE(ContainsText("SELECT x ORDER BY y", "order by"));
}

TEST(Strings, Replace) {
  // Without rfReplaceAll only the first match is replaced. Matches do not overlap: in "aaa" the
  // first two letters become b and the search goes on after them, giving "ba". An empty search
  // text returns the input unchanged.
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", 0, "a+b-c"},
      {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
      {"Año año AÑO", "año", "X", rfReplaceAll | rfIgnoreCase, "X X X"},
      {"Año año AÑO", "año", "X", rfIgnoreCase, "X año AÑO"},
      {"Año año AÑO", "año", "X", rfReplaceAll, "Año X AÑO"},
      {"aaa", "aa", "b", rfReplaceAll, "ba"},
      // "ı" takes two bytes and its capital "I" one: the match is measured in the text itself.
      {"kılıç", "I", "i", rfReplaceAll | rfIgnoreCase, "kiliç"},
      {"Ñ\xFFñ", "\xFFÑ", "-", rfIgnoreCase, "Ñ-"},
      {"abc", "", "x", rfReplaceAll, "abc"},
      {"abc", "abc", "", 0, ""},
      {"ñ", "\xB1", "x", rfReplaceAll, "ñ"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s << " " << c.from;
}

TEST(Strings, QuotesAndBuilders) {
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  // Reading stops at the closing quote, so " rest" is dropped; text that does not start with the
  // quote comes back unchanged.
  EXPECT_EQ(AnsiDequotedStr("'O''Brien' rest", '\''), "O'Brien");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(StringOfChar('0', 3), "000");
  EXPECT_EQ(StringOfChar('0', -1), "");
  // Only the first character of the string is repeated, which allows characters of more than one
  // byte.
  EXPECT_EQ(StringOfChar("ñx", 2), "ññ");
  EXPECT_EQ(DupeString("ab", 3), "ababab");
  EXPECT_EQ(ReverseString("año"), "oña");
}

TEST(Strings, Splitting) {
  EXPECT_EQ(SplitString("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  // An empty text yields one empty piece here, whereas SplitLines yields none.
  EXPECT_EQ(SplitString("", ","), (std::vector<std::string>{""}));
  // The second argument is a set of separators, each one splitting by itself, not a single
  // separator text.
  EXPECT_EQ(SplitString("a;b,c", ",;"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(JoinStrings({"a", "b"}, ", "), "a, b");
  // CR LF, LF and CR each end a line, and a line end at the very end adds no empty line.
  EXPECT_EQ(SplitLines("uno\r\ndos\nres\rcuatro\r\n"),
            (std::vector<std::string>{"uno", "dos", "res", "cuatro"}));
  EXPECT_EQ(SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace rtl
