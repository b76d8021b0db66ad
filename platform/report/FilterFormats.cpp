// The export filter's formats beyond text, HTML, CSV, PDF and images, each with the settings
// its component gives in the stream.
#include <map>

#include "platform/report/Export.h"
#include "platform/report/Writers.h"

namespace report {

namespace {

bool Flag(const std::map<std::string, std::string>& s, const std::string& k, bool def) {
  auto it = s.find(k);
  if (it == s.end()) return def;
  const std::string& v = it->second;
  return v == "true" || v == "True" || v == "1" || v == "yes";
}

std::string Text(const std::map<std::string, std::string>& s, const std::string& k,
                 const std::string& def = {}) {
  auto it = s.find(k);
  return it == s.end() ? def : it->second;
}

OdfExportOptions Odf(const TReportExportFilter& f) {
  OdfExportOptions o;
  o.Background = Flag(f.Settings, "Background", o.Background);
  o.Creator = Text(f.Settings, "Creator");
  o.Language = Text(f.Settings, "Language");
  return o;
}

}  // namespace

bool ExportOfficeFormat(const TReportExportFilter& f, const PreparedReport& r) {
  const std::string& fmt = f.FormatName;
  if (fmt == "ODS") {
    WriteFileBytes(f.FileName, ExportOds(r, Odf(f)));
  } else if (fmt == "ODT") {
    WriteFileBytes(f.FileName, ExportOdt(r, Odf(f)));
  } else {
    return false;
  }
  return true;
}

}  // namespace report
