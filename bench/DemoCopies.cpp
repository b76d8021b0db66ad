/*
 * Enlarges a payroll database in place and counts the contracts a payment date settles.
 * CopiarEmpleados first reads the company's employee codes and checks that the shifted codes fit,
 * before anything is written. It then fills two temporary tables, one of copy numbers and one of
 * original codes, and joins them to each table that has both key columns, so that a single INSERT
 * ... SELECT per table makes its copies. All writing happens in one transaction, rolled back on an
 * exception. Sql turns SQLite's error codes into exceptions, on which that rollback depends.
 */
#include "bench/DemoCopies.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "platform/appserver/Database.h"

namespace bench {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Counts decimal digits without the sign, so -120 gives 3 and 0 gives 1.
int Digits(int64_t v) {
  return static_cast<int>(std::to_string(v < 0 ? -v : v).size());
}

// A prepared statement of the bench's own connection.
class Sql {
 public:
  // When the preparation fails the constructor throws and the destructor does not run. Nothing is
  // lost by that, since SQLite leaves the statement null on an error.
  Sql(sqlite3* db, const std::string& text) : db_(db) {
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + text);
  }
  ~Sql() { sqlite3_finalize(stmt_); }
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;
  Sql& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Sql& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be bound.
    sqlite3_bind_text(stmt_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True means a row is ready to read, false that the statement has finished. Inserts may ignore
  // the answer, because a failure throws.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

struct Columna {
  std::string Nombre;
  std::string Tipo;
  int Clave = 0;  // position in the primary key, 0 when not part of it
};

std::vector<Columna> Columnas(sqlite3* db, const std::string& tabla) {
  std::vector<Columna> cols;
  Sql q(db, "SELECT name, type, pk FROM pragma_table_info(?1)");
  q.Bind(1, tabla);
  while (q.Step())
    cols.push_back({reinterpret_cast<const char*>(sqlite3_column_text(*q, 0)),
                    Upper(reinterpret_cast<const char*>(sqlite3_column_text(*q, 1))),
                    sqlite3_column_int(*q, 2)});
  return cols;
}

// `nombre` must be given in upper case. The pointer returned points into `cols` and is good only
// while that vector lives unchanged.
const Columna* Buscar(const std::vector<Columna>& cols, const std::string& nombre) {
  for (const auto& c : cols)
    if (Upper(c.Nombre) == nombre) return &c;
  return nullptr;
}

}  // namespace

TCopias CopiarEmpleados(const std::string& rutaBase, int empresa, int copias) {
  appserver::DatabaseOptions opciones;
  opciones.CreateIfMissing = false;
  appserver::Database base(rutaBase, opciones);
  sqlite3* db = base.Handle();

  TCopias r;
  r.Copias = copias;
  {
    // The ascending order is what lets the collision check below look at the next code alone.
    Sql q(db, "SELECT COD_EMPL FROM BI_EMPLE WHERE COD_EMPR = ?1 ORDER BY COD_EMPL");
    q.Bind(1, empresa);
    while (q.Step()) {
      const double v = sqlite3_column_double(*q, 0);
      // Below this limit a double holds whole numbers exactly, so the cast to int64_t loses
      // nothing.
      if (v != std::floor(v) || std::fabs(v) > 1e15)
        throw std::runtime_error("employee code " + std::to_string(v) + " is not a whole number");
      r.Originales.push_back(static_cast<int64_t>(v));
    }
  }
  if (r.Originales.empty())
    throw std::runtime_error("company " + std::to_string(empresa) + " has no employees");
  for (size_t i = 0; i < r.Originales.size(); ++i) {
    const int64_t c = r.Originales[i];
    // With codes 1000 and 1003, two copies give 1001 and 1002 and pass, while three would reach
    // 1003 and throw. Code 998 with two copies would reach 1000, one digit more, and throws too. A
    // code listed twice fails even with no copies.
    if (Digits(c + copias) != Digits(c) ||
        (i + 1 < r.Originales.size() && c + copias >= r.Originales[i + 1]))
      throw std::runtime_error(std::to_string(copias) + " copies of employee " + std::to_string(c) +
                               " would collide or change their width");
    for (int k = 0; k <= copias; ++k) r.Codigos[c + k] = {c, k};
  }
  if (copias == 0) return r;

  base.Exec("BEGIN");
  try {
    base.Exec("CREATE TEMP TABLE bench_copias (k INTEGER PRIMARY KEY)");
    base.Exec("CREATE TEMP TABLE bench_originales (cod_empl FLOAT PRIMARY KEY)");
    {
      Sql ins(db, "INSERT INTO temp.bench_copias VALUES (?1)");
      for (int k = 1; k <= copias; ++k) {
        ins.Bind(1, k).Step();
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(*ins);
      }
      Sql org(db, "INSERT INTO temp.bench_originales VALUES (?1)");
      for (int64_t c : r.Originales) {
        sqlite3_bind_double(*org, 1, static_cast<double>(c));
        org.Step();
        sqlite3_reset(*org);
      }
    }
    std::vector<std::string> tablas;
    {
      // The names are collected before any copying, so no cursor stays open on the schema. The two
      // temporary tables are listed in SQLite's separate temporary schema and do not turn up here.
      Sql q(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
      while (q.Step())
        tablas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(*q, 0)));
    }
    for (const auto& tabla : tablas) {
      const auto cols = Columnas(db, tabla);
      const Columna* empr = Buscar(cols, "COD_EMPR");
      const Columna* empl = Buscar(cols, "COD_EMPL");
      if (empr == nullptr || empl == nullptr) continue;
      const auto claves = std::count_if(cols.begin(), cols.end(), [](auto& c) { return c.Clave; });
      std::string lista, valores;
      for (const auto& c : cols) {
        const std::string nombre = Upper(c.Nombre);
        std::string v = "t." + c.Nombre;
        // The employee column is tested first, so it is shifted by the copy number even where it
        // is also an integer key.
        if (&c == empl) {
          v = "t." + c.Nombre + " + c.k";
        } else if (c.Clave && c.Tipo == "INTEGER" && claves == 1) {
          v = "NULL";  // the row id: a new one
        } else if (c.Clave && c.Tipo == "INTEGER" && nombre.rfind("RMT_", 0) == 0) {
          // The block is the table's highest number plus one, taken over all companies. If the
          // maximum is 40 the block is 41, and row 7 becomes 48 in copy 1 and 89 in copy 2.
          Sql m(db, "SELECT COALESCE(MAX(" + c.Nombre + "), 0) + 1 FROM " + tabla);
          m.Step();
          v = "t." + c.Nombre + " + c.k * " + std::to_string(sqlite3_column_int64(*m, 0));
        }
        // Both lists grow together, so the nth value belongs to the nth column.
        lista += (lista.empty() ? "" : ", ") + c.Nombre;
        valores += (valores.empty() ? "" : ", ") + v;
      }
      // The join yields each chosen row once per copy number. Sorting by copy and then by row id
      // makes the new row ids follow the originals' order within a copy. Rows whose code is not
      // among the originals stay uncopied.
      Sql copiar(db, "INSERT INTO " + tabla + " (" + lista + ") SELECT " + valores + " FROM " +
                         tabla + " t JOIN temp.bench_copias c WHERE t." + empr->Nombre +
                         " = ?1 AND t." + empl->Nombre +
                         " IN (SELECT cod_empl FROM temp.bench_originales) ORDER BY c.k, t.rowid");
      copiar.Bind(1, empresa).Step();
      r.FilasCopiadas += sqlite3_changes(db);
    }
    base.Exec("DROP TABLE temp.bench_copias");
    base.Exec("DROP TABLE temp.bench_originales");
    base.Exec("COMMIT");
  } catch (...) {
    // The rollback also removes the temporary tables, as they were created inside the transaction.
    base.Exec("ROLLBACK");
    throw;
  }
  return r;
}

int ContratosDeLaCorrida(const std::string& rutaBase, int empresa, const std::string& fechaIso) {
  appserver::DatabaseOptions opciones;
  opciones.CreateIfMissing = false;
  appserver::Database base(rutaBase, opciones);
  // EXISTS counts a contract once however many movements it has. The first ten characters of the
  // stored dates are compared, so a time after the day does not matter and `fechaIso` has to be in
  // the form yyyy-mm-dd.
  Sql q(base.Handle(),
        "SELECT COUNT(*) FROM NM_CONTR K WHERE K.COD_EMPR = ?1 AND EXISTS ("
        " SELECT 1 FROM NM_PRENO A WHERE A.COD_EMPR = K.COD_EMPR AND A.COD_EMPL = K.COD_EMPL"
        "  AND A.NRO_CONT = K.NRO_CONT AND A.TIP_NOMI = 'D' AND substr(A.FEC_ACUM, 1, 10) = ?2"
        "  AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = 'N')"
        " UNION ALL SELECT 1 FROM NM_ACUMU A WHERE A.COD_EMPR = K.COD_EMPR"
        "  AND A.COD_EMPL = K.COD_EMPL AND A.NRO_CONT = K.NRO_CONT AND A.TIP_NOMI = 'D'"
        "  AND substr(A.FEC_ACUM, 1, 10) = ?2 AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = 'N')"
        " UNION ALL SELECT 1 FROM NM_NOVED A JOIN NM_PARCO C ON C.COD_EMPR = A.COD_EMPR"
        "  AND C.COD_CSCG = A.COD_CONC WHERE A.COD_EMPR = K.COD_EMPR AND A.COD_EMPL = K.COD_EMPL"
        "  AND A.NRO_CONT = K.NRO_CONT AND substr(A.FEC_PAGO, 1, 10) = ?2)");
  q.Bind(1, empresa).Bind(2, fechaIso);
  // COUNT(*) yields one row even when nothing matches, so the answer is then 0.
  q.Step();
  return sqlite3_column_int(*q, 0);
}

}  // namespace bench
