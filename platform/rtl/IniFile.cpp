#include "platform/rtl/IniFile.h"

#include <ini.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFile.h"

namespace rtl {
namespace {

std::string Fold(const std::string& s) {
  return AnsiUpperCase(Trim(s));
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  Reload();
}

TIniFile::TIniFile(std::string fileName, bool /*inMemory*/)
    : fileName_(std::move(fileName)), exists_(true) {}

int TIniFile::Handler(void* user, const char* section, const char* name, const char* value) {
  auto* self = static_cast<TIniFile*>(user);
  std::string folded = Fold(section);
  auto it = self->index_.find(folded);
  if (it == self->index_.end()) {
    self->sections_.push_back(Section{section, {}, {}});
    it = self->index_.emplace(folded, self->sections_.size() - 1).first;
  }
  Section& s = self->sections_[it->second];
  std::string key = Fold(name);
  if (s.Values.emplace(key, Unquote(value)).second) s.KeyOrder.push_back(name);
  return 1;  // go on: malformed lines are skipped, not fatal
}

void TIniFile::Reload() {
  sections_.clear();
  index_.clear();
  errorLine_ = 0;
  exists_ = FileExists(fileName_);
  if (!exists_) return;
  std::string bytes = ReadFileBytes(fileName_);
  size_t bom = 0;
  TextEncoding enc = DetectEncoding(bytes, bom, TextEncoding::Ansi);
  if (bom == 0 && IsValidUtf8(bytes)) enc = TextEncoding::Utf8NoBom;
  Parse(enc == TextEncoding::Utf8NoBom ? bytes : DecodeText(bytes, nullptr, enc));
}

void TIniFile::Parse(const std::string& utf8) {
  // Leading blanks go: the original's reader takes an indented line as a line of its own,
  // where the parser would continue the previous value with it.
  std::string text;
  text.reserve(utf8.size());
  bool lineStart = true;
  for (char c : utf8) {
    if (lineStart && (c == ' ' || c == '\t')) continue;
    lineStart = c == '\n' || c == '\r';
    text += c;
  }
  // A NUL would end the parser's text early; the original's reader stops there as well.
  const int error = ini_parse_string(text.c_str(), &TIniFile::Handler, this);
  if (error > 0) errorLine_ = error;
}

TIniFile TIniFile::FromText(std::string_view text, std::string fileName) {
  TIniFile ini(std::move(fileName), true);
  ini.Parse(SanitizeUtf8(text));
  return ini;
}

const TIniFile::Section* TIniFile::Find(const std::string& section) const {
  auto it = index_.find(Fold(section));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const Section* s = Find(section);
  if (!s) return def;
  auto it = s->Values.find(Fold(key));
  return it == s->Values.end() ? def : it->second;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t def) const {
  return StrToIntDef(Trim(ReadString(section, key, "")), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  return StrToFloatDef(ReadString(section, key, ""), def);
}

bool TIniFile::SectionExists(const std::string& section) const {
  const Section* s = Find(section);
  return s && !s->Values.empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = Find(section);
  return s && s->Values.count(Fold(key)) > 0;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) out.push_back(s.Name);
  return out;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  const Section* s = Find(section);
  return s ? s->KeyOrder : std::vector<std::string>{};
}

}  // namespace rtl
