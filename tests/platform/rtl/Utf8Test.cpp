// One rule for bytes that are not UTF-8, whoever counts, cuts or converts the text.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace rtl {
namespace {

// Each stray byte is one character, read as U+FFFD; a good character next to it stays whole.
struct Malformed {
  const char* what;
  std::string text;
  size_t chars;
} const kMalformed[] = {
    {"a sequence cut short", "\xE2\x82", 2},
    {"a lead byte at the end", "a\xC3", 2},
    {"a stray continuation byte",
     "\x80"
     "abc",
     4},
    {"an overlong form", "\xC0\x80", 2},
    {"a surrogate", "\xED\xA0\x80", 3},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
    {"a bad byte between good ones", "ñ\xFF€", 3},
    {"good text", "año €", 5},
};

TEST(Utf8, EveryReaderCountsAMalformedTextAlike) {
  for (const Malformed& m : kMalformed) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(utf8::Count(m.text), m.chars);
    EXPECT_EQ(utf8::Split(m.text).size(), m.chars);
    EXPECT_EQ(utf8::ToUtf32(m.text).size(), m.chars);
    EXPECT_EQ(utf8::Count(utf8::Sanitize(m.text)), m.chars);
    EXPECT_TRUE(utf8::IsValid(utf8::Sanitize(m.text)));
    EXPECT_EQ(utf8::FromUtf16(utf8::ToUtf16(m.text)), utf8::Sanitize(m.text));
    EXPECT_EQ(Length(m.text), m.chars);
    // A cut to k characters has k characters, and the cuts of every length add up to the text.
    std::string joined;
    for (size_t k = 0; k <= m.chars; ++k) {
      const std::string_view cut = utf8::Prefix(m.text, k);
      EXPECT_EQ(utf8::Count(cut), k);
      EXPECT_EQ(std::string(cut), LeftStr(m.text, static_cast<int64_t>(k)));
      if (k > 0) joined += Copy(m.text, static_cast<int64_t>(k), 1);
    }
    EXPECT_EQ(joined, m.text);
    // Format's width and precision count the same characters.
    EXPECT_EQ(utf8::Count(Format("%.1s", m.text)), 1u);
    EXPECT_EQ(utf8::Count(Format("%9s", m.text)), 9u);
  }
}

TEST(Utf8, Utf16KeepsPairsAndReplacesLoneSurrogates) {
  EXPECT_EQ(utf8::ToUtf16("a𝄞"), (std::u16string{u'a', 0xD834, 0xDD1E}));
  EXPECT_EQ(utf8::FromUtf16(std::u16string{u'a', 0xD834, 0xDD1E}), "a𝄞");
  EXPECT_EQ(utf8::FromUtf16(std::u16string{0xD834, u'b'}),
            "\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8::FromUtf16(std::u16string{0xDD1E}), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8::Encode(0x110000), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8::Encode(0x20AC), "€");
}

TEST(Utf8, CasePairsComeFromUnicode) {
  struct Case {
    char32_t lower, upper;
  } const pairs[] = {
      {U'ñ', U'Ñ'}, {U'ω', U'Ω'}, {U'я', U'Я'},  // Latin-1, Greek, Cyrillic
      {U'ệ', U'Ệ'}, {U'ա', U'Ա'}, {U'ǆ', U'Ǆ'},  // Latin Extended Additional, Armenian, digraphs
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(utf8::ToUpper(c.lower), c.upper) << static_cast<uint32_t>(c.lower);
    EXPECT_EQ(utf8::ToLower(c.upper), c.lower) << static_cast<uint32_t>(c.upper);
  }
  EXPECT_EQ(utf8::ToUpper(U'ß'), U'ß');  // no one-to-one pair
  EXPECT_EQ(utf8::ToUpper(U'7'), U'7');
}

}  // namespace
}  // namespace rtl
