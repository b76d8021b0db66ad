// Text files and code pages. Text inside the program is UTF-8; files are written as UTF-8 with
// a byte-order mark, UTF-16, or the ANSI code page (Windows-1252), with lines ending CR LF, and
// read back by their byte-order mark. Paths may be Windows-style (see Paths.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

enum class TextEncoding {
  Ansi,       // Windows-1252, no byte-order mark
  Utf8,       // UTF-8 with a byte-order mark (EF BB BF)
  Utf8NoBom,  // UTF-8 without one
  Utf16LE,    // with FF FE
  Utf16BE,    // with FE FF
};

// UTF-8 to Windows-1252: characters that the code page lacks become '?', as do bytes that are
// not valid UTF-8.
std::string ToAnsi(std::string_view utf8);
// Windows-1252 to UTF-8. The five bytes the code page leaves undefined (81 8D 8F 90 9D) map to
// the control characters of the same number, as the original's conversion does.
std::string FromAnsi(std::string_view ansi);

// The encoding announced by a byte-order mark, and the mark's length; without one,
// `fallback` and 0.
TextEncoding DetectEncoding(std::string_view bytes, size_t& bomLength,
                            TextEncoding fallback = TextEncoding::Ansi);
// UTF-8 text to file bytes, with the encoding's byte-order mark when withBom.
std::string EncodeText(std::string_view utf8, TextEncoding enc, bool withBom = true);
// File bytes to UTF-8 by the byte-order mark (removed), else as `fallback`; `detected` receives
// the encoding used. Invalid sequences become U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding* detected = nullptr,
                       TextEncoding fallback = TextEncoding::Ansi);

// Whole files. Errors raise EInOutError: "Cannot open file "<path>". <reason>" on reading,
// "Cannot create file "<path>". <reason>" on writing in place.
std::string ReadFileBytes(const std::string& path);
// Truncates the file (or adds at its end with append) and writes into it where it is: for a
// temporary file that nobody reads yet, and for adding lines to a log. A file that readers may
// open is replaced whole with WriteFileAtomically instead.
void WriteFileInPlace(const std::string& path, std::string_view bytes, bool append = false);

// The file's text as UTF-8: its byte-order mark decides, otherwise the ANSI code page.
std::string ReadTextFile(const std::string& path, TextEncoding* detected = nullptr);
// The file's lines (split at CR LF, LF or CR).
std::vector<std::string> ReadLines(const std::string& path, TextEncoding* detected = nullptr);
// Writes every line followed by CR LF, replacing the file whole (under a temporary name, renamed
// when complete).
void WriteLines(const std::string& path, const std::vector<std::string>& lines, TextEncoding enc);
// Writes text with its line ends turned into CR LF (a text without a final line end gets none).
// Without append the file is replaced whole, as WriteLines does; with append and an existing
// non-empty file, the text is added at its end without a second byte-order mark.
void WriteTextFile(const std::string& path, std::string_view text, TextEncoding enc,
                   bool append = false);

}  // namespace rtl
