#include "platform/appserver/OdbcAppServer.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <regex>

#include "platform/appserver/Database.h"
#include "platform/appserver/Odbc.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

namespace {

using data::TFieldType;

// Rolls the connection's transaction back when a scope ends without a commit; a connection
// that is gone has nothing left to roll back.
class TransactionGuard {
 public:
  explicit TransactionGuard(odbc::Connection& c) : con_(c) {}
  ~TransactionGuard() {
    if (done_ || con_.Lost()) return;
    try {
      con_.EndTransaction(false);
    } catch (const rtl::Exception&) {
      // the failure that ended the scope is the one the caller sees
    }
  }
  void Commit() {
    con_.EndTransaction(true);
    done_ = true;
  }
  void RollBack() {
    con_.EndTransaction(false);
    done_ = true;
  }

 private:
  odbc::Connection& con_;
  bool done_ = false;
};

// PostgreSQL types each marker from where it stands; a text standing alone (":X IS NULL") has
// nothing to take its type from, so text markers say what they hold.
std::string MarkText(const TranslatedSql& t, const std::vector<const data::ParamValue*>& values,
                     bool postgres) {
  if (!postgres) return t.Sql;
  std::string out;
  size_t from = 0;
  for (size_t i = 0; i < t.Offsets.size(); ++i) {
    const data::ParamValue& p = *values[t.Order[i]];
    const bool unknown = p.DataType == TFieldType::ftUnknown || p.DataType == TFieldType::ftVariant;
    const bool text = data::IsTextType(p.DataType) || p.DataType == TFieldType::ftMemo ||
                      (unknown && (p.Value.IsString() || p.Value.IsEmptyOrNull()));
    out.append(t.Sql, from, t.Offsets[i] - from);
    out += text ? "CAST(? AS varchar)" : "?";
    from = t.Offsets[i] + 1;
  }
  out.append(t.Sql, from, std::string::npos);
  return out;
}

}  // namespace

Dialect DialectOfDbms(const std::string& dbms, const std::string& label, bool* postgres) {
  std::string up = rtl::UpperCase(dbms);
  if (postgres) *postgres = false;
  if (up.find("ORACLE") != std::string::npos) return Dialect::Oracle;
  if (up.find("SQL SERVER") != std::string::npos) return Dialect::MsSql;
  if (up.find("POSTGRESQL") != std::string::npos) {
    if (postgres) *postgres = true;
    return Dialect::Oracle;
  }
  throw rtl::EDatabaseError("El origen de datos '" + label + "' es una base de datos '" + dbms +
                            "': el servidor de aplicaciones trabaja con Oracle o Microsoft SQL "
                            "Server");
}

OdbcAppServer::OdbcAppServer(OdbcSettings settings)
    : settings_(std::move(settings)), label_(odbc::SourceLabel(settings_.Source)) {
  if (settings_.Source.empty())
    throw rtl::EDatabaseError("La sesión no indica el origen de datos ODBC (DSN)");
  odbc::Connection& c = Open();
  dialect_ = DialectOfDbms(c.DbmsName(), label_, &postgres_);
  DatabaseOptions options;
  schema_ = std::make_unique<Database>(":memory:", options);
}

OdbcAppServer::~OdbcAppServer() = default;

const std::string& OdbcAppServer::DbmsName() const {
  static const std::string none;
  return con_ ? con_->DbmsName() : none;
}

std::unique_ptr<odbc::Connection> OdbcAppServer::Connect() const {
  auto c = std::make_unique<odbc::Connection>(
      odbc::ConnectionString(settings_.Source, settings_.User, settings_.Password), label_,
      settings_.LoginTimeoutS);
  c->SetAutoCommit(false);
  return c;
}

odbc::Connection& OdbcAppServer::Open() {
  if (con_ && !con_->Lost()) return *con_;
  con_.reset();
  snapshot_ = false;
  con_ = Connect();
  // The lost connection took the snapshot's transaction with it: the reads from here on share a
  // new one.
  if (snapshotDepth_ > 0) snapshot_ = StartSnapshot(*con_);
  return *con_;
}

odbc::Connection& OdbcAppServer::Writer() {
  if (!writer_ || writer_->Lost()) writer_ = Connect();
  return *writer_;
}

bool OdbcAppServer::StartSnapshot(odbc::Connection& con) {
  constexpr int kSsTxnIsolation = 1227;      // SQL_COPT_SS_TXN_ISOLATION
  constexpr unsigned long kSsSnapshot = 32;  // SQL_TXN_SS_SNAPSHOT
  // The isolation changes only between transactions.
  con.EndTransaction(false);
  // Each is the product's multiversion read of one state, which takes no read locks: SQL
  // Server's repeatable read would hold a lock on every row read until the run ends.
  const bool set = dialect_ == Dialect::MsSql ? con.SetIsolation(kSsTxnIsolation, kSsSnapshot)
                                              : con.SetIsolation(SQL_ATTR_TXN_ISOLATION,
                                                                 postgres_ ? SQL_TXN_REPEATABLE_READ
                                                                           : SQL_TXN_SERIALIZABLE);
  if (!set) return false;
  try {
    // The snapshot is taken at the transaction's first read of the database.
    odbc::Statement st(con, settings_.QueryTimeoutS);
    st.Prepare("SELECT COUNT(*) FROM GN_EMPRE");
    st.Execute();
    while (st.Fetch()) {
    }
  } catch (const odbc::Error&) {
    if (con.Lost()) throw;
    // The database refuses the isolation (SQL Server without snapshot isolation allowed).
    try {
      StopSnapshot(con);
    } catch (const rtl::Exception&) {
      // the reads go on as before
    }
    return false;
  }
  return true;
}

void OdbcAppServer::StopSnapshot(odbc::Connection& con) {
  con.EndTransaction(false);
  if (isolationBefore_ != 0) con.SetIsolation(SQL_ATTR_TXN_ISOLATION, isolationBefore_);
}

bool OdbcAppServer::BeginSnapshot() {
  if (snapshotDepth_ > 0) {
    ++snapshotDepth_;
    return snapshot_;
  }
  odbc::Connection& con = Open();
  isolationBefore_ = con.Isolation();
  snapshot_ = StartSnapshot(con);
  snapshotDepth_ = 1;
  return snapshot_;
}

void OdbcAppServer::EndSnapshot() {
  if (snapshotDepth_ == 0 || --snapshotDepth_ > 0) return;
  const bool held = snapshot_;
  snapshot_ = false;
  writer_.reset();
  if (held && con_ && !con_->Lost()) StopSnapshot(*con_);
}

data::RowSet OdbcAppServer::Read(const std::string& text,
                                 const std::vector<data::ParamValue>& params,
                                 const std::string& who) {
  const std::string resolved = ResolveDialectMarkers(text, dialect_);
  if (!IsSingleReadStatement(resolved))
    throw rtl::EDatabaseError(who +
                              " solo ejecuta consultas de lectura; la sentencia recibida no es "
                              "una única consulta SELECT");
  TranslatedSql t = TranslateParameters(resolved, true);
  std::vector<const data::ParamValue*> values;
  for (const std::string& n : t.Names) {
    const data::ParamValue* p = FindParam(params, n);
    if (!p)
      throw rtl::EDatabaseError(who + ": no se recibió el parámetro '" + n +
                                "' que usa el texto SQL");
    values.push_back(p);
  }
  odbc::Connection& con = Open();
  // Inside a snapshot the reads share its transaction; outside, each has one of its own.
  std::optional<TransactionGuard> tx;
  if (!snapshot_) tx.emplace(con);
  odbc::Statement st(con, settings_.QueryTimeoutS);
  data::RowSet rs;
  try {
    st.Prepare(MarkText(t, values, postgres_));
    for (size_t i = 0; i < t.Order.size(); ++i) {
      const data::ParamValue* p = values[t.Order[i]];
      st.Bind(static_cast<unsigned short>(i + 1), p->Value, p->DataType);
    }
    st.Execute();
    const int n = st.ColumnCount();
    for (int i = 1; i <= n; ++i) {
      data::ColumnDef c = odbc::MapColumn(st.Describe(static_cast<unsigned short>(i)));
      // The payroll schema types a column by its name, as on the embedded database.
      if (std::optional<DeclaredType> dt = schema_->TypeOfColumnName(c.Name)) {
        c.DataType = dt->DataType;
        c.Size = dt->Size;
      }
      rs.Columns.push_back(c);
    }
    while (st.Fetch()) {
      std::vector<rtl::Variant> row;
      row.reserve(rs.Columns.size());
      for (size_t i = 0; i < rs.Columns.size(); ++i)
        row.push_back(st.Get(static_cast<unsigned short>(i + 1), rs.Columns[i].DataType));
      rs.Rows.push_back(std::move(row));
    }
  } catch (const odbc::Error& e) {
    // PostgreSQL ends a transaction at its first failed statement, so every later read of the
    // snapshot would fail too: a new snapshot takes its place.
    if (snapshot_ && postgres_ && !con.Lost()) {
      try {
        snapshot_ = StartSnapshot(con);
      } catch (const rtl::Exception&) {
        snapshot_ = false;
      }
    }
    throw odbc::Error(who + ": " + e.what(), e.kind(), e.sqlState());
  }
  if (tx) tx->RollBack();
  return rs;
}

data::RowSet OdbcAppServer::GetRecords(const std::string& providerName,
                                       const std::string& commandText,
                                       const std::vector<data::ParamValue>& params) {
  ProviderTable::Request r = providers_.Resolve(providerName, commandText, params);
  return Read(r.Text, r.Params, r.Who);
}

int OdbcAppServer::EjecutarSQL(const rtl::Variant& input, rtl::Variant& output,
                               std::string& error) {
  return Answer(error, [&] {
    StatementInput s = ReadEjecutarSqlInput(input, dialect_);
    TranslatedSql t = TranslateParameters(ResolveDialectMarkers(s.Text, dialect_), true);
    // Inside a snapshot its commit would end the snapshot's transaction.
    odbc::Connection& con = snapshot_ ? Writer() : Open();
    TransactionGuard tx(con);
    odbc::Statement st(con, settings_.QueryTimeoutS);
    std::vector<const data::ParamValue*> values;
    for (const data::ParamValue& p : s.Params) values.push_back(&p);
    try {
      st.Prepare(MarkText(t, values, postgres_));
      for (size_t i = 0; i < t.Order.size(); ++i) {
        const data::ParamValue& p = s.Params[t.Order[i]];
        st.Bind(static_cast<unsigned short>(i + 1), p.Value, p.DataType);
      }
      st.Execute();
    } catch (const odbc::Error& e) {
      // A site must know which right to grant: the driver's text names neither clearly.
      if (e.kind() != odbc::Error::Kind::NotPermitted) throw;
      throw rtl::EDatabaseError("Falta el permiso DELETE sobre la tabla " + s.Table +
                                ": el usuario '" + settings_.User + "' del origen de datos '" +
                                label_ +
                                "' no puede borrar las filas del registro del proceso (el "
                                "borrado necesita DELETE, y SELECT para leer su condición). " +
                                e.what());
    }
    int64_t changed = st.RowCount();
    tx.Commit();
    output = rtl::Variant(changed);
  });
}

rtl::TDateTime OdbcAppServer::ServerNow() {
  // PostgreSQL's LOCALTIMESTAMP is its transaction's start, which a snapshot's reads share.
  const char* sql = dialect_ == Dialect::MsSql ? "SELECT GETDATE() AS FECHA"
                    : postgres_ ? "SELECT CAST(clock_timestamp() AS timestamp(3)) AS FECHA"
                                : "SELECT SYSDATE AS FECHA FROM DUAL";
  data::RowSet rs = Read(sql, {}, "BuscarFechaServidor");
  if (rs.Rows.empty() || rs.Rows[0].empty() || rs.Rows[0][0].IsEmptyOrNull())
    throw rtl::EDatabaseError("BuscarFechaServidor: el origen de datos '" + label_ +
                              "' no dio su fecha");
  return rs.Rows[0][0].AsDateTime();
}

int OdbcAppServer::Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
                        std::string& error) {
  std::string m = rtl::UpperCase(method);
  // A method answers 1 for what is wrong with its input or its rows; a database that cannot be
  // reached fails the call itself, so that no caller goes on without the rows.
  std::exception_ptr unreachable;
  auto query = [&](const char* sql, const std::vector<data::ParamValue>& params) {
    try {
      return Read(sql, params, m == "DIVIPOL" ? "DiviPol" : "DiasTrabajados");
    } catch (const odbc::Error& e) {
      if (e.kind() != odbc::Error::Kind::Other) unreachable = std::current_exception();
      throw;
    }
  };
  auto answer = [&](int result) {
    if (unreachable) std::rethrow_exception(unreachable);
    return result;
  };
  if (m == "EJECUTARSQL") return EjecutarSQL(input, output, error);
  if (m == "DIASTRABAJADOS") return answer(appserver::DiasTrabajados(query, input, output, error));
  if (m == "DIVIPOL") return answer(appserver::DiviPol(query, input, output, error));
  if (m == "BUSCARFECHASERVIDOR") {
    output = rtl::Variant(ServerNow());
    return 0;
  }
  throw rtl::EDatabaseError("El servidor de aplicaciones no tiene el método '" + method + "'");
}

}  // namespace appserver
