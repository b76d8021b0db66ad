// The export filter's formats beyond text, HTML, CSV, PDF and images, each with the settings
// its component gives in the stream.
#include <algorithm>
#include <map>

#include "platform/report/Export.h"
#include "platform/report/Writers.h"

namespace report {

namespace {

// The default applies just when the key is missing. A key present with another spelling, such as
// TRUE or an empty value, counts as false.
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
  // Passing the option's current value as the default keeps what OdfExportOptions starts with when
  // the setting is missing. The branches of ExportOfficeFormat do the same for their flags.
  o.Background = Flag(f.Settings, "Background", o.Background);
  o.Creator = Text(f.Settings, "Creator");
  o.Language = Text(f.Settings, "Language");
  return o;
}

}  // namespace

PdfExportOptions PdfSettingsOf(const TReportExportFilter& f, const PreparedReport& r) {
  PdfExportOptions o;
  o.Title = r.Title;
  o.Author = Text(f.Settings, "Author");
  o.Subject = Text(f.Settings, "Subject");
  // Without this setting the four flags keep the defaults of PdfExportOptions; with an empty list
  // they all become false.
  if (f.Settings.count("Permissions")) {
    // The commas at both ends let has() match whole words: "Print, Copy" becomes ",Print,Copy,",
    // where ",Print," is found, while a longer word that begins with Print is not taken for it.
    std::string list = "," + Text(f.Settings, "Permissions") + ",";
    list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
    auto has = [&](const char* p) {
      return list.find("," + std::string(p) + ",") != std::string::npos;
    };
    o.Print = has("Print");
    o.Modify = has("Modify");
    o.Copy = has("Copy");
    o.Annotate = has("Annotate");
  }
  return o;
}

// Returns false, with nothing written, for a format not listed here, so that the caller can tell
// it was not handled.
bool ExportOfficeFormat(const TReportExportFilter& f, const PreparedReport& r) {
  const std::string& fmt = f.FormatName;
  if (fmt == "ODS") {
    WriteFileBytes(f.FileName, ExportOds(r, Odf(f)));
  } else if (fmt == "ODT") {
    WriteFileBytes(f.FileName, ExportOdt(r, Odf(f)));
  } else if (fmt == "XLS" || fmt == "XLSX") {
    // Written as Office Open XML whatever the component's name: today's readers take it.
    XlsxExportOptions o;
    o.Background = Flag(f.Settings, "Background", o.Background);
    o.PageBreaks = Flag(f.Settings, "PageBreaks", o.PageBreaks);
    o.EmptyLines = Flag(f.Settings, "EmptyLines", o.EmptyLines);
    o.AsText = Flag(f.Settings, "AsText", o.AsText);
    // The Creator setting fills Author here, and a missing one gets a fixed text, where the other
    // formats get an empty string.
    o.Author = Text(f.Settings, "Creator", "Vespro");
    ExportXlsx(r, f.FileName, o);
  } else if (fmt == "XML") {
    XmlSheetExportOptions o;
    o.Background = Flag(f.Settings, "Background", o.Background);
    o.EmptyLines = Flag(f.Settings, "EmptyLines", o.EmptyLines);
    o.Split = Flag(f.Settings, "Split", o.Split);
    o.Creator = Text(f.Settings, "Creator");
    WriteFileBytes(f.FileName, ExportXmlSheet(r, o));
  } else if (fmt == "RTF") {
    RtfExportOptions o;
    o.Creator = Text(f.Settings, "Creator");
    WriteFileBytes(f.FileName, ExportRtf(r, o));
  } else if (fmt == "DBF") {
    WriteFileBytes(f.FileName, ExportDbf(r));
  } else if (fmt == "DOTMATRIX") {
    PrintDotMatrix(f, r);
  } else {
    return false;
  }
  return true;
}

}  // namespace report
