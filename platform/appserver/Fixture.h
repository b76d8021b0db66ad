// Rows into a payroll database in a line or two, for tests and the demo data:
//   appserver::Fixture fx(db);
//   fx.Insert("NM_CESAN", {{"COD_EMPR", 1}, {"RMT_CESA", 7}, {"COD_EMPL", 79876543.0},
//                          {"NRO_CONT", "C-004"}, {"FEC_CESA", rtl::EncodeDate(2026, 11, 30)}});
// Table and column names are checked against the schema (without regard to case). Date columns
// take date-time variants or ISO texts and store the canonical ISO text; every other value is
// bound as the variant's own kind.
// InsertTexts takes a row as a data file holds it, every value a text read by its column's
// declared type: integers and reals as decimal numbers, date-times as ISO texts, blobs as
// hexadecimal digits, and every other column keeps the text as it is, digits or not.
// InsertRows reads a data file of such rows (YAML): a list whose entries are each one row,
//   - NM_CESAN: {COD_EMPR: 1, NRO_CONT: C-004, FEC_CESA: 2026-11-30, OBS_ERVA: ~}
// a map of the table to the row's columns, scalar values, ~ (or null) for NULL.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/rtl/Variant.h"

namespace appserver {

using FixtureRow = std::vector<std::pair<std::string, rtl::Variant>>;
// A column's value as text; nothing stands for NULL.
using FixtureTextRow = std::vector<std::pair<std::string, std::optional<std::string>>>;

class Fixture {
 public:
  explicit Fixture(Database& db);
  ~Fixture();

  // Raises rtl::EDatabaseError for an unknown table or column, or when SQLite refuses the row.
  void Insert(const std::string& table, const FixtureRow& row);
  // Also raises rtl::EDatabaseError, naming the table and the column, for a text that is not of
  // its column's type.
  void InsertTexts(const std::string& table, const FixtureTextRow& row);
  // Inserts every row of a data file in its order. Raises rtl::EDatabaseError naming the file
  // (source), the row (its number and line) and, for a bad value, the table and the column.
  void InsertRows(std::string_view yaml, const std::string& source);
  // The number of rows of a table.
  int64_t Count(const std::string& table);

  // Groups many inserts into one transaction (much faster); Commit ends it.
  void Begin();
  void Commit();

  Database& Db() { return db_; }

 private:
  struct TableInfo {
    std::string Name;
    std::map<std::string, std::pair<std::string, DeclaredType>> Columns;  // upper -> (name, type)
  };
  const TableInfo& Table(const std::string& name);

  Database& db_;
  std::map<std::string, TableInfo> tables_;
  std::map<std::string, std::unique_ptr<Statement>> statements_;
  bool inTransaction_ = false;
};

}  // namespace appserver
