// The exporters of the office formats, the dBase table and the dot-matrix job, all from the
// prepared report. Each answers the file's bytes; the export filter writes them.
#pragma once

#include <string>
#include <vector>

#include "platform/report/Prepared.h"

namespace report {

// OpenDocument spreadsheet (one sheet per page) and text (one section per page, the page's texts
// in a table whose columns follow their positions). Pictures go in as PNG.
struct OdfExportOptions {
  bool Background = true;  // cell fills from the fills under the texts
  std::string Creator;     // meta.xml's initial creator and creator
  std::string Language;    // meta.xml's language, e.g. "en"
};
std::string ExportOds(const PreparedReport& r, const OdfExportOptions& o = {});
std::string ExportOdt(const PreparedReport& r, const OdfExportOptions& o = {});

// A zip package: the first entry stored, the rest compressed; names in order.
std::string ZipPackage(const std::vector<std::pair<std::string, std::string>>& entries,
                       bool storeFirst = true);

class TReportExportFilter;
// Writes the formats that Export.cpp leaves to this file (ODS, ODT, XLS, XML, RTF, DBF, dot
// matrix) with the filter's settings; false for a format it does not know.
bool ExportOfficeFormat(const TReportExportFilter& filter, const PreparedReport& r);

}  // namespace report
