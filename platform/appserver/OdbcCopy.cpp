/*
 * Reads the table list and each table's columns from SQLite's catalogue, builds a CREATE TABLE
 * from them and sends the rows through one prepared INSERT per table. Names pass through
 * Identifier and declared types through PostgresType before any DDL is sent, so a name or type
 * they do not accept stops the copy. Autocommit is turned off before the first table, so that
 * tables and rows wait together for the one commit after the last table.
 */
#include "platform/appserver/OdbcCopy.h"

#include "platform/appserver/Database.h"
#include "platform/appserver/Odbc.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

namespace {

// Declared is the type as the table's own DDL wrote it, size included; PostgresType takes it
// apart.
struct ColumnOfTable {
  std::string Name, Declared;
  bool NotNull = false;
  int KeyOrder = 0;  // 1-based place in the primary key; 0 outside it
};

// The names come in alphabetical order, not by dependency, which is enough because the DDL written
// here carries no foreign keys.
std::vector<std::string> Tables(const Database& db) {
  std::vector<std::string> names;
  data::RowSet rs = RunQuery(db,
                             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite%' ORDER BY name",
                             {}, true, "La copia");
  for (const auto& row : rs.Rows) names.push_back(row[0].AsString());
  return names;
}

// The cid order is the order of declaration, the same in which SELECT * returns the values.
// CopyToPostgres relies on that when it pairs names, markers and row values by position.
std::vector<ColumnOfTable> Columns(const Database& db, const std::string& table) {
  std::vector<ColumnOfTable> cols;
  data::RowSet rs =
      RunQuery(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(:T) ORDER BY cid",
               {{"T", data::TFieldType::ftString, data::TParamType::ptInput, rtl::Variant(table)}},
               true, "La copia");
  for (const auto& row : rs.Rows)
    cols.push_back(
        {row[0].AsString(), row[1].AsString(), row[2].AsInteger() != 0, row[3].AsInteger()});
  return cols;
}

// Table and column names of the schema are plain identifiers; anything else is refused rather
// than written into a statement.
const std::string& Identifier(const std::string& name) {
  bool ok = !name.empty();
  for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) throw rtl::EDatabaseError("La copia no admite el nombre '" + name + "'");
  return name;
}

}  // namespace

// Splits the declaration into a base name and a size: "VARCHAR2(40)" gives "VARCHAR2" and "(40)",
// hence "varchar(40)". "DOUBLE PRECISION" is cut at its blank and matched as "DOUBLE".
std::string PostgresType(const std::string& declared) {
  std::string up = rtl::UpperCase(declared);
  std::string base = up.substr(0, up.find_first_of(" ("));
  std::string size = up.find('(') == std::string::npos ? "" : up.substr(up.find('('));
  // Drops what follows the parenthesis. With no size, find gives npos, npos + 1 wraps to 0 and
  // size stays empty.
  size = size.substr(0, size.find(')') + 1);
  if (base == "SMALLINT") return "smallint";
  if (base == "INTEGER" || base == "INT") return "integer";
  if (base == "BIGINT") return "bigint";
  if (base == "FLOAT" || base == "REAL" || base == "DOUBLE") return "double precision";
  if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") return "numeric" + size;
  if (base == "VARCHAR" || base == "VARCHAR2" || base == "NVARCHAR") return "varchar" + size;
  if (base == "CHAR" || base == "NCHAR") return "char" + (size.empty() ? "(1)" : size);
  // Oracle's DATE keeps the time of day to the second.
  if (base == "DATE") return "timestamp(0)";
  if (base == "DATETIME" || base == "TIMESTAMP") return "timestamp(3)";
  if (base == "CLOB" || base == "TEXT" || base == "MEMO") return "text";
  if (base == "BLOB") return "bytea";
  throw rtl::EDatabaseError("La copia no conoce el tipo '" + declared + "'");
}

CopyCount CopyToPostgres(const Database& from, const OdbcSettings& to) {
  const std::string label = odbc::SourceLabel(to.Source);
  odbc::Connection con(odbc::ConnectionString(to.Source, to.User, to.Password), label,
                       to.LoginTimeoutS);
  // Called for its check alone: a product it does not know raises here, before any table is
  // created.
  DialectOfDbms(con.DbmsName(), label);
  con.SetAutoCommit(false);
  CopyCount count;
  std::string table;
  try {
    for (const std::string& t : Tables(from)) {
      table = t;
      std::vector<ColumnOfTable> cols = Columns(from, t);
      std::string ddl = "CREATE TABLE " + Identifier(t) + " (";
      std::string names, marks;
      // Key columns go by their place in the key, not by declaration: columns A, B with PRIMARY
      // KEY (B, A) have KeyOrder 2 and 1, so key becomes {B, A}.
      std::vector<std::string> key(cols.size());
      size_t keys = 0;
      for (size_t i = 0; i < cols.size(); ++i) {
        const ColumnOfTable& c = cols[i];
        ddl += (i ? ", " : "") + Identifier(c.Name) + " " + PostgresType(c.Declared) +
               (c.NotNull ? " NOT NULL" : "");
        names += (i ? ", " : "") + c.Name;
        marks += i ? ", ?" : "?";
        if (c.KeyOrder > 0 && static_cast<size_t>(c.KeyOrder) <= cols.size()) {
          key[static_cast<size_t>(c.KeyOrder) - 1] = c.Name;
          ++keys;
        }
      }
      if (keys > 0) {
        ddl += ", PRIMARY KEY (";
        for (size_t k = 0; k < keys; ++k) ddl += (k ? ", " : "") + key[k];
        ddl += ")";
      }
      ddl += ")";
      {
        // PostgreSQL's CREATE TABLE is part of the transaction, so a later failure takes the new
        // table away too.
        odbc::Statement st(con, to.QueryTimeoutS);
        st.Prepare(ddl);
        st.Execute();
      }
      // The whole table is held in memory before its first INSERT.
      data::RowSet rows = RunQuery(from, "SELECT * FROM " + t, {}, true, "La copia");
      odbc::Statement ins(con, to.QueryTimeoutS);
      ins.Prepare("INSERT INTO " + t + " (" + names + ") VALUES (" + marks + ")");
      for (const auto& row : rows.Rows) {
        ins.Reset();
        for (size_t i = 0; i < row.size(); ++i)
          ins.Bind(static_cast<unsigned short>(i + 1), row[i], rows.Columns[i].DataType);
        ins.Execute();
        ++count.Rows;
      }
      ++count.Tables;
    }
    // Inside the try, so a commit that fails is reported too, under the name of the last table.
    con.EndTransaction(true);
  } catch (const rtl::Exception& e) {
    if (!con.Lost()) {
      try {
        con.EndTransaction(false);
      } catch (const rtl::Exception&) {
        // the first failure is the one reported
      }
    }
    // What the caller gets is a plain EDatabaseError: the kind and SQLSTATE of an odbc::Error stay
    // behind, its message is kept.
    throw rtl::EDatabaseError("La copia de la tabla " + table + " a '" + label +
                              "' falló: " + e.what());
  }
  return count;
}

}  // namespace appserver
