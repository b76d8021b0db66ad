/*
 * Checks the conversion between UTF-8 text in memory and encoded bytes, first on strings and then
 * through files. Reading chooses the encoding by the byte order mark, and text without a mark is
 * taken as ANSI. The file tests write through the library and compare the raw bytes from
 * TempDir::Get, so an error shared by writer and reader cannot cancel itself out. Replacing a file
 * and appending to it follow different rules, which matter to readers that hold it open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextFile.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

namespace rtl {
namespace {

using namespace std::string_literals;

TEST(CodePages, AnsiRoundTrips) {
  struct Case {
    std::string utf8;
    std::string ansi;
  } cases[] = {
      {"canción", "canci\xF3n"},
      {"Ñandú €5",
       "\xD1"
       "and\xFA \x80"
       "5"},
      {"“comillas” — ¿sí?",
       "\x93"
       "comillas\x94 \x97 \xBFs\xED?"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToAnsi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(FromAnsi(c.ansi), c.utf8) << c.utf8;
  }
  // Every byte of the code page survives the round trip through UTF-8.
  std::string all;
  // The counter is an int because an unsigned char would wrap to 0 and never reach 256. For the
  // trip to succeed, bytes with no assigned character must also map to distinct codes.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

TEST(CodePages, MissingCharactersBecomeQuestionMarks) {
  // Each character gives one question mark, not each byte: 𝄞 takes four bytes in UTF-8 and still
  // becomes a single one.
  EXPECT_EQ(ToAnsi("Ωmega ő 𝄞 x"), "?mega ? ? x");
  EXPECT_EQ(ToAnsi("a\xFF"
                   "b"),
            "a?b");                         // not UTF-8 at all
  EXPECT_EQ(ToAnsi("a\xC3"), "a?");         // cut in the middle of a character
  EXPECT_EQ(FromAnsi("\x81"), "\xC2\x81");  // an undefined byte keeps its number
}

TEST(CodePages, DecodingByByteOrderMark) {
  // The s suffix keeps the zero bytes of the UTF-16 samples; a plain literal turned into a
  // std::string would end at the first of them.
  struct Case {
    std::string bytes;
    TextEncoding expected;
    std::string text;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "año",
       TextEncoding::Utf8, "año"},
      {"\xFF\xFE"
       "a\0\xF1\0"s,
       TextEncoding::Utf16LE, "añ"},
      {"\xFE\xFF"
       "\0a\0\xF1"s,
       TextEncoding::Utf16BE, "añ"},
      {"\xFF\xFE"
       "\x34\xD8\x1E\xDD",
       TextEncoding::Utf16LE, "𝄞"},
      {"a\xF1o", TextEncoding::Ansi, "año"},
      {"a\xC3\xB1o", TextEncoding::Ansi, "aÃ±o"},  // no mark: the ANSI code page
  };
  for (const Case& c : cases) {
    TextEncoding enc;
    EXPECT_EQ(DecodeText(c.bytes, &enc), c.text);
    EXPECT_EQ(enc, c.expected);
  }
  EXPECT_EQ(DecodeText("\xFF\xFE"
                       "\x00\xD8"s),
            "\xEF\xBF\xBD");  // a lone surrogate
  // Utf8NoBom is left out because its bytes carry no mark and would be read back as ANSI, turning
  // each ñ into two characters.
  for (TextEncoding enc :
       {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Ansi}) {
    EXPECT_EQ(DecodeText(EncodeText("Ñandú €", enc)), "Ñandú €");
  }
  EXPECT_EQ(EncodeText("a", TextEncoding::Utf8NoBom), "a");
}

TEST(TextFiles, LinesEndWithCrLfInTheChosenEncoding) {
  rtl::testing::TempDir dir;
  // Each line gets its own CR LF, the last one included, and the empty line is a CR LF alone.
  WriteLines(dir / "u.log", {"línea 1", "", "línea 3"}, TextEncoding::Utf8);
  EXPECT_EQ(dir.Get("u.log"),
            "\xEF\xBB\xBF"
            "l\xC3\xADnea 1\r\n\r\nl\xC3\xADnea 3\r\n");
  WriteLines(dir / "a.txt", {"línea"}, TextEncoding::Ansi);
  EXPECT_EQ(dir.Get("a.txt"), "l\xEDnea\r\n");
  TextEncoding enc;
  // The mark is removed from the first line, and the final CR LF adds no empty line, so the same
  // three lines come back.
  EXPECT_EQ(ReadLines(dir / "u.log", &enc), (std::vector<std::string>{"línea 1", "", "línea 3"}));
  EXPECT_EQ(enc, TextEncoding::Utf8);
  EXPECT_EQ(ReadLines(dir / "A.TXT", &enc), (std::vector<std::string>{"línea"}));
  EXPECT_EQ(enc, TextEncoding::Ansi);
}

TEST(TextFiles, WriteTextTurnsLineEndsIntoCrLfAndAppends) {
  rtl::testing::TempDir dir;
  // LF, CR LF and a lone CR each become one CR LF; an existing CR LF must not be doubled. No line
  // end is added after "d".
  WriteTextFile(dir / "t.txt", "a\nb\r\nc\rd", TextEncoding::Utf8);
  EXPECT_EQ(dir.Get("t.txt"),
            "\xEF\xBB\xBF"
            "a\r\nb\r\nc\r\nd");
  WriteTextFile(dir / "t.txt", "\né", TextEncoding::Utf8, true);
  EXPECT_EQ(dir.Get("t.txt"),
            "\xEF\xBB\xBF"
            "a\r\nb\r\nc\r\nd\r\n\xC3\xA9");                      // one mark only
  WriteTextFile(dir / "new.txt", "x", TextEncoding::Ansi, true);  // append to nothing: create
  EXPECT_EQ(dir.Get("new.txt"), "x");
  // Reading drops the mark but leaves the line ends as CR LF.
  EXPECT_EQ(ReadTextFile(dir / "t.txt"), "a\r\nb\r\nc\r\nd\r\né");
}

// A reader that has the log open (here: a second name of the same file) keeps reading the whole
// earlier text while it is replaced; only adding lines writes into the file where it is.
TEST(TextFiles, ReplacingAFileNeverRewritesItWhereItIs) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> replace;
  } cases[] = {
      {"WriteLines", [](const std::string& p) { WriteLines(p, {"nuevo"}, TextEncoding::Ansi); }},
      {"WriteTextFile",
       [](const std::string& p) { WriteTextFile(p, "nuevo", TextEncoding::Ansi); }},
  };
  for (const Case& c : cases) {
    rtl::testing::TempDir dir;
    dir.Put("log.txt", "anterior\r\n");
    // A hard link gives the same file a second name. Writing in place would show through
    // lector.txt; putting a new file under the name log.txt leaves the old content there. ASSERT
    // stops the test if the link fails, since the checks below would then prove nothing.
    ASSERT_EQ(::link((dir / "log.txt").c_str(), (dir / "lector.txt").c_str()), 0);
    c.replace(dir / "log.txt");
    // Only five characters are compared because WriteLines adds a CR LF and WriteTextFile does
    // not.
    EXPECT_EQ(dir.Get("log.txt").substr(0, 5), "nuevo") << c.name;
    EXPECT_EQ(dir.Get("lector.txt"), "anterior\r\n") << c.name;
    // Just log.txt and lector.txt may remain; a leftover working file would make three.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 2u) << c.name << ": no temporary left beside the file";
  }
  rtl::testing::TempDir dir;
  dir.Put("log.txt", "uno\r\n");
  ASSERT_EQ(::link((dir / "log.txt").c_str(), (dir / "lector.txt").c_str()), 0);
  WriteTextFile(dir / "log.txt", "dos", TextEncoding::Ansi, true);
  EXPECT_EQ(dir.Get("lector.txt"), "uno\r\ndos");  // appended where it is
}

TEST(TextFiles, FailuresNameTheFile) {
  rtl::testing::TempDir dir;
  EXPECT_EQ(rtl::testing::ErrorText<EInOutError>([&] { ReadTextFile(dir / "missing.txt"); }),
            "Cannot open file \"" + (dir / "missing.txt") + "\". No such file or directory");
  // A folder exists but cannot be read as text, so it must raise an error rather than return an
  // empty string.
  EXPECT_THROW(ReadTextFile(dir.Path()), EInOutError);
  // Writing does not create missing parent folders, unlike Put.
  EXPECT_THROW(WriteTextFile(dir / "no/such/folder/x.txt", "x", TextEncoding::Utf8), EInOutError);
}

TEST(TextFiles, WindowsPathsWork) {
  rtl::testing::TempDir dir;
  SetDriveRoot('C', dir.Path());
  ForceDirectories("C:\\Vespro\\Tmp");
  WriteLines("C:\\Vespro\\Tmp\\Errores.txt", {"uno"}, TextEncoding::Ansi);
  EXPECT_EQ(dir.Get("Vespro/Tmp/Errores.txt"), "uno\r\n");
  EXPECT_EQ(ReadLines("c:\\vespro\\tmp\\errores.TXT"), (std::vector<std::string>{"uno"}));
  // The mapping is process-wide and this test has no fixture, so it is cleared by hand; otherwise
  // C would keep pointing into a removed folder.
  SetDriveRoot('C', "");
}

}  // namespace
}  // namespace rtl
