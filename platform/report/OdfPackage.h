// The parts of an OpenDocument package that the spreadsheet and the text document share.
#pragma once

#include <map>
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

// Automatic styles under one element, each written once per distinct key and named by its prefix
// and a running number within it ("T1", "T2"...): the spreadsheet's and the text document's style
// sets build on it.
class OdfAutoStyles {
 public:
  explicit OdfAutoStyles(pugi::xml_node parent) : parent_(parent) {}
  // A style:style of this name and family.
  pugi::xml_node Add(const std::string& name, const char* family) {
    auto s = parent_.append_child("style:style");
    s.append_attribute("style:name") = name.c_str();
    s.append_attribute("style:family") = family;
    return s;
  }

 protected:
  // The style's name for this key; the first time, `fill` writes its properties.
  template <class F>
  std::string Named(const std::string& prefix, const char* family, const std::string& key,
                    F&& fill) {
    auto& names = names_[prefix];
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    const std::string name = prefix + std::to_string(names.size() + 1);
    names[key] = name;
    fill(Add(name, family));
    return name;
  }

 private:
  pugi::xml_node parent_;
  std::map<std::string, std::map<std::string, std::string>> names_;
};

}  // namespace report
