// INI files, read as the original's platform reads them: section and key names without regard to
// case, values trimmed of blanks and of one pair of surrounding quotes, the first of repeated
// keys winning, malformed lines skipped. The file is read when the object is made (Reload reads
// it again); a missing file reads as empty. Paths may be Windows-style (see Paths.h). The text is
// taken by its byte-order mark, else as UTF-8 when it is valid UTF-8, else as the ANSI code page.
// As the parser has it, "; " after a value starts a comment, and a line is read in pieces of
// at most 199 bytes (longer lines are not expected in these files).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TIniFile {
 public:
  explicit TIniFile(std::string fileName);
  // An INI text held in memory (UTF-8), as if read from a file of that name.
  static TIniFile FromText(std::string_view text, std::string fileName = {});

  const std::string& FileName() const { return fileName_; }
  bool Exists() const { return exists_; }  // whether the file was there when read
  // The number of the first malformed line (skipped when reading), 0 when every line was sound.
  int ErrorLine() const { return errorLine_; }
  void Reload();

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // The value as an integer (decimal, or hexadecimal with "0x"/"$"); def when missing or not an
  // integer.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  bool SectionExists(const std::string& section) const;  // a section with at least one key
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;  // as first written, in file order
  std::vector<std::string> ReadSection(const std::string& section) const;  // key names

 private:
  struct Section {
    std::string Name;
    std::vector<std::string> KeyOrder;
    std::map<std::string, std::string> Values;  // folded key -> value
  };
  TIniFile(std::string fileName, bool inMemory);
  const Section* Find(const std::string& section) const;
  static int Handler(void* user, const char* section, const char* name, const char* value);
  void Parse(const std::string& utf8);

  std::string fileName_;
  bool exists_ = false;
  int errorLine_ = 0;
  std::vector<Section> sections_;
  std::map<std::string, size_t> index_;  // folded section name -> position
};

}  // namespace rtl
