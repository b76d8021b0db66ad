// Every SQL text that the streams of the system carry must prepare against the payroll schema:
// a table or column name the schema lacks is caught here, before any run.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/rtl/TempDir.h"

namespace appserver {
namespace {

namespace fs = std::filesystem;

struct Text {
  std::string where;
  std::string sql;
};

void Collect(const YAML::Node& node, const std::string& where, std::vector<Text>& out) {
  if (node.IsMap()) {
    std::string here = where;
    if (node["name"] && node["name"].IsScalar()) here += "/" + node["name"].as<std::string>();
    // Only the datasets that send their text to the database.
    std::string cls = node["class"] && node["class"].IsScalar() ? node["class"].Scalar() : "";
    bool dataset = cls == "SClientDataSet" || cls == "SQuery";
    for (const char* key : {"CommandText", "SQL"}) {
      if (!dataset) break;
      const YAML::Node v = node[key];
      if (!v) continue;
      std::string sql;
      if (v.IsScalar()) {
        sql = v.as<std::string>();
      } else if (v.IsSequence()) {
        for (const auto& line : v) sql += line.as<std::string>() + "\n";
      }
      if (sql.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back({here, sql});
    }
    for (const auto& kv : node) Collect(kv.second, here, out);
  } else if (node.IsSequence()) {
    for (const auto& item : node) Collect(item, where, out);
  }
}

TEST(StreamSql, EveryStreamTextPreparesAgainstTheSchema) {
  const fs::path root = fs::path(VESPRO_TEST_SOURCE_DIR) / ".." / ".." / "..";
  std::vector<Text> texts;
  for (const char* dir : {"settlement_module/streams", "settlement_module", "general_library",
                          "process_framework", "platform/host_packages"}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / dir, ec)) {
      if (entry.path().extension() != ".yaml") continue;
      try {
        Collect(YAML::LoadFile(entry.path().string()), entry.path().filename().string(), texts);
      } catch (const YAML::Exception& e) {
        ADD_FAILURE() << entry.path() << ": " << e.what();
      }
    }
  }
  rtl::testing::TempDir tmp;
  Database db(tmp.File("schema.db"));
  for (const Text& t : texts) {
    try {
      Statement st(db, TranslateParameters(ResolveDialectMarkers(t.sql, Dialect::Oracle)).Sql);
    } catch (const rtl::EDatabaseError& e) {
      // A placeholder made of comments only is no statement to check.
      if (std::string(e.what()).find("está vacía") != std::string::npos) continue;
      ADD_FAILURE() << t.where << ": " << e.what() << "\n" << t.sql;
    }
  }
  RecordProperty("texts", static_cast<int>(texts.size()));
}

}  // namespace
}  // namespace appserver
