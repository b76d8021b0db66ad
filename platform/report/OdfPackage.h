// The parts of an OpenDocument package that the spreadsheet and the text document share.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/report/Prepared.h"
#include "platform/report/Writers.h"

namespace report {

// A document's root element with every namespace the exports use, under its XML declaration.
pugi::xml_node OdfRoot(pugi::xml_document& d, const char* name);
// The document as UTF-8 text, unindented.
std::string OdfXml(const pugi::xml_document& d);
// The zipped package: mimetype, content, styles, meta (title and creator), manifest and the
// pictures as "Pictures/1.png", "Pictures/2.png"...
std::string OdfPackage(const char* mime, const std::string& content, const std::string& styles,
                       const PreparedReport& r, const OdfExportOptions& o,
                       const std::vector<std::string>& pictures);

}  // namespace report
