/*
 * Wraps the ODBC C interface in a connection and a statement that speak UTF-8, variants and
 * exceptions. A Connection logs in and owns the environment and connection handles; each Statement
 * borrows it, prepares, binds, executes and fetches. Text crosses to the driver as UTF-16.
 * Failures in a live session run through Connection::Fail, which reads the diagnostics, sorts them
 * into an Error kind and marks the connection as lost when it is. A Statement keeps a reference to
 * its Connection and must not outlive it.
 */
#include "platform/appserver/Odbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cmath>
#include <cstring>

#include "platform/appserver/SqlText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"

namespace appserver::odbc {

// Bind hands the driver the address of a long where it expects an SQLLEN, so a platform where the
// two differ in size must not compile.
static_assert(sizeof(long) == sizeof(SQLLEN), "bound indicators are SQLLEN");

namespace {

using data::TFieldType;

std::u16string ToUtf16(const std::string& s) {
  return rtl::utf8::ToUtf16(s);
}

std::string ToUtf8(const char16_t* s, size_t n) {
  return rtl::utf8::FromUtf16(std::u16string_view(s, n));
}

// The pointer goes into the string's own buffer, so the string must outlive the call and not be
// changed meanwhile.
SQLWCHAR* W(std::u16string& s) {
  static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");
  return reinterpret_cast<SQLWCHAR*>(s.data());
}

bool Ok(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The diagnostic records of a handle: "[state] text" joined, and the first state.
struct Diagnostics {
  std::string Text;
  std::string State;
  long Native = 0;  // the database's own error number of the first record
};
// Must run before any other ODBC call on the same handle, since each call replaces the handle's
// diagnostic records. At most five records are joined; the state and native number come from the
// first, which ODBC ranks as the most important.
Diagnostics Read(SQLSMALLINT type, SQLHANDLE handle) {
  Diagnostics d;
  for (SQLSMALLINT rec = 1; rec <= 5; ++rec) {
    // A state is five characters and a terminator.
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[1024] = {};
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, text,
                                  static_cast<SQLSMALLINT>(std::size(text)), &len);
    if (!Ok(rc)) break;
    std::string st = ToUtf8(reinterpret_cast<const char16_t*>(state), 5);
    // When a message is cut, len still gives its full length. A message of 3000 characters fills
    // only 1023 here, so the length is limited to what the buffer holds.
    std::string msg = ToUtf8(reinterpret_cast<const char16_t*>(text),
                             std::min<size_t>(static_cast<size_t>(len), std::size(text) - 1));
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    if (d.State.empty()) {
      d.State = st;
      d.Native = native;
    }
    if (!d.Text.empty()) d.Text += "; ";
    d.Text += msg;
  }
  if (d.Text.empty()) d.Text = "el controlador ODBC no dio detalles";
  return d;
}

// The order matters little between states, but the native number counts only together with state
// 42000, because the same number can mean something else in another database.
Error::Kind KindOf(const std::string& state, long native) {
  if (state == "28000" || state == "28P01") return Error::Kind::LoginRefused;
  // The standard's "insufficient privilege"; Oracle and SQL Server answer a syntax-or-access
  // class with their own numbers: ORA-01031, and 229 (a permission denied on an object).
  if (state == "42501" || (state == "42000" && (native == 1031 || native == 229)))
    return Error::Kind::NotPermitted;
  if (state == "HYT00" || state == "HYT01" || state == "57014") return Error::Kind::Timeout;
  // Class 08 is the standard's connection exceptions, so 08S01 and 08001 both match by prefix. The
  // 57P states are PostgreSQL's for a server that is shutting down or not yet accepting sessions.
  if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03")
    return Error::Kind::ConnectionLost;
  return Error::Kind::Other;
}

// A value for a connection string attribute, in braces when it holds a character that would
// end it.
std::string Quote(const std::string& v) {
  // Outer blanks also force braces, since a reader of the string may trim a bare value. An
  // example: a;b} becomes {a;b}}}, where the inner brace is doubled and the last one closes.
  if (v.find_first_of(";{}=") == std::string::npos && v == rtl::Trim(v)) return v;
  std::string out = "{";
  for (char c : v) {
    out.push_back(c);
    if (c == '}') out.push_back('}');
  }
  out.push_back('}');
  return out;
}

// The value of an attribute of a connection string (names without regard to case).
std::string Attribute(const std::string& cs, const std::string& name) {
  // Walks the string one name=value pair at a time, with i at the start of a pair. In
  // DRIVER={a;b};DSN=x the semicolon inside the braces does not end the first value, so asking for
  // DSN gives x.
  size_t i = 0;
  while (i < cs.size()) {
    size_t eq = cs.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = rtl::UpperCase(rtl::Trim(cs.substr(i, eq - i)));
    size_t v = eq + 1;
    std::string value;
    if (v < cs.size() && cs[v] == '{') {
      size_t j = v + 1;
      while (j < cs.size()) {
        // A doubled closing brace is one literal brace, the reverse of Quote; a single one ends
        // the value.
        if (cs[j] == '}') {
          if (j + 1 < cs.size() && cs[j + 1] == '}') {
            value.push_back('}');
            j += 2;
            continue;
          }
          break;
        }
        value.push_back(cs[j++]);
      }
      i = cs.find(';', j);
    } else {
      size_t end = cs.find(';', v);
      value = rtl::Trim(cs.substr(v, end == std::string::npos ? std::string::npos : end - v));
      i = end;
    }
    // The first attribute of that name wins. A missing one and an empty one both return an empty
    // string.
    if (key == rtl::UpperCase(name)) return value;
    if (i == std::string::npos) break;
    ++i;
  }
  return {};
}

}  // namespace

// A source with an equals sign is taken as a full connection string, any other as a DSN name.
// Source NOMINA, user ana and password a;b give DSN=NOMINA;UID=ana;PWD={a;b}. An empty user or
// password adds no attribute, which leaves room for one already in the source.
std::string ConnectionString(const std::string& source, const std::string& user,
                             const std::string& password) {
  std::string cs = source.find('=') != std::string::npos ? source : "DSN=" + Quote(source);
  if (!user.empty()) {
    if (!cs.empty() && cs.back() != ';') cs += ';';
    cs += "UID=" + Quote(user);
  }
  if (!password.empty()) {
    if (!cs.empty() && cs.back() != ';') cs += ';';
    cs += "PWD=" + Quote(password);
  }
  return cs;
}

// Gives a short name for a source. From a connection string only the DSN or the driver is shown,
// never the whole, which may carry a password.
std::string SourceLabel(const std::string& source) {
  if (source.find('=') == std::string::npos) return source;
  if (std::string dsn = Attribute(source, "DSN"); !dsn.empty()) return dsn;
  if (std::string drv = Attribute(source, "DRIVER"); !drv.empty()) return drv;
  return "(cadena de conexión)";
}

// ---------------------------------------------------------------------------------------------

Connection::Connection(const std::string& connectionString, std::string label, int loginTimeoutS)
    : label_(std::move(label)) {
  // The destructor does not run when a constructor throws, so each failure from here to the login
  // has to free by hand the handles it already holds.
  SQLHENV env = SQL_NULL_HENV;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw Error("No se pudo iniciar ODBC para el origen de datos '" + label_ + "'",
                Error::Kind::Other, "");
  env_ = env;
  // The ODBC version must be set before a connection handle can be allocated from the environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    throw Error("No se pudo iniciar ODBC para el origen de datos '" + label_ + "'",
                Error::Kind::Other, "");
  }
  dbc_ = dbc;
  // The login limit must be set before connecting. The same seconds also bound later requests on
  // the connection; zero or less leaves the driver's defaults. A driver that refuses either
  // attribute is not treated as an error.
  if (loginTimeoutS > 0) {
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutS)), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutS)), 0);
  }
  std::u16string cs = ToUtf16(connectionString);
  SQLWCHAR out[1024];
  SQLSMALLINT outLen = 0;
  SQLRETURN rc =
      SQLDriverConnectW(dbc, nullptr, W(cs), static_cast<SQLSMALLINT>(cs.size()), out,
                        static_cast<SQLSMALLINT>(std::size(out)), &outLen, SQL_DRIVER_NOPROMPT);
  if (!Ok(rc)) {
    // The diagnostics live in the handle, so they are read before it is freed.
    Diagnostics d = Read(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    dbc_ = env_ = nullptr;
    Error::Kind kind = KindOf(d.State, d.Native);
    // Drivers report a refused password in words more often than by its state.
    std::string lower = d.Text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A timeout keeps its kind even if its text mentions a password. Any other kind, including a
    // lost connection, becomes a refused login when the words match.
    if (kind != Error::Kind::Timeout && (lower.find("password") != std::string::npos ||
                                         lower.find("authentication") != std::string::npos ||
                                         lower.find("login failed") != std::string::npos))
      kind = Error::Kind::LoginRefused;
    if (kind == Error::Kind::LoginRefused)
      throw Error("El origen de datos '" + label_ + "' rechazó el inicio de sesión: " + d.Text,
                  kind, d.State);
    if (kind == Error::Kind::Timeout)
      throw Error("El origen de datos '" + label_ + "' no respondió en " +
                      std::to_string(loginTimeoutS) + " s: " + d.Text,
                  kind, d.State);
    throw Error("No se pudo conectar con el origen de datos '" + label_ + "': " + d.Text, kind,
                d.State);
  }
  SQLWCHAR name[256] = {};
  SQLSMALLINT len = 0;
  // SQLGetInfoW counts its length in bytes, unlike SQLDescribeColW below, which counts characters;
  // hence the division. If the call fails, dbms_ stays as it was and the connection is still
  // usable.
  if (Ok(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof name, &len)))
    dbms_ = ToUtf8(reinterpret_cast<const char16_t*>(name),
                   std::min<size_t>(static_cast<size_t>(len) / sizeof(SQLWCHAR), 255));
}

// ODBC refuses to disconnect while a transaction is open, so whatever was not committed is rolled
// back first. Then handles are freed from child to parent.
Connection::~Connection() {
  if (dbc_) {
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

// Always throws. The diagnostics are read first, because asking for SQL_ATTR_CONNECTION_DEAD would
// replace the records when the failing handle is the connection itself.
void Connection::Fail(const std::string& what, short handleType, void* handle) {
  Diagnostics d = Read(handleType, handle);
  Error::Kind kind = KindOf(d.State, d.Native);
  SQLUINTEGER dead = SQL_CD_FALSE;
  // Some drivers report a dropped session with a state that KindOf does not know, so only for kind
  // Other the driver is asked whether the connection is dead.
  if (kind == Error::Kind::Other &&
      Ok(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
      dead == SQL_CD_TRUE)
    kind = Error::Kind::ConnectionLost;
  switch (kind) {
    case Error::Kind::ConnectionLost:
      lost_ = true;
      throw Error(
          what + ": se perdió la conexión con el origen de datos '" + label_ + "': " + d.Text, kind,
          d.State);
    case Error::Kind::Timeout:
      throw Error(what + ": el origen de datos '" + label_ +
                      "' no respondió en el tiempo de espera: " + d.Text,
                  kind, d.State);
    // The remaining kinds share one wording, but the kind and state still travel in the Error for
    // the caller to test.
    default:
      throw Error(what + " (origen de datos '" + label_ + "'): " + d.Text, kind, d.State);
  }
}

// ODBC has no call to begin a transaction: with autocommit off, the next statement starts one.
// Turning it on again commits what is still open, so call EndTransaction first when the work must
// be undone.
void Connection::SetAutoCommit(bool on) {
  SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                                       on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                   0);
  if (!Ok(rc)) Fail("No se pudo abrir la transacción", SQL_HANDLE_DBC, dbc_);
}

// Returns false instead of raising when the driver does not accept the level. The attribute is the
// caller's choice, so a driver's own isolation attribute can be passed too.
bool Connection::SetIsolation(int attribute, unsigned long level) {
  return Ok(SQLSetConnectAttr(
      dbc_, attribute, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(level)), SQL_IS_UINTEGER));
}

// Zero means that the level could not be read.
unsigned long Connection::Isolation() {
  SQLUINTEGER level = 0;
  if (!Ok(SQLGetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, &level, 0, nullptr))) return 0;
  return level;
}

void Connection::EndTransaction(bool commit) {
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
  if (!Ok(rc))
    Fail(commit ? "No se pudo confirmar la transacción" : "No se pudo deshacer la transacción",
         SQL_HANDLE_DBC, dbc_);
}

// ---------------------------------------------------------------------------------------------

data::ColumnDef MapColumn(const ColumnInfo& c) {
  data::ColumnDef d;
  d.Name = c.Name;
  d.Required = !c.Nullable;
  // A size of 2^20 or more is treated as unknown, as zero is, which also keeps the cast to int in
  // range.
  const int size = c.Size > 0 && c.Size < 1u << 20 ? static_cast<int>(c.Size) : 0;
  switch (c.SqlType) {
    case SQL_SMALLINT:
    case SQL_TINYINT:
      d.DataType = TFieldType::ftSmallint;
      break;
    case SQL_INTEGER:
      d.DataType = TFieldType::ftInteger;
      break;
    case SQL_BIGINT:
      d.DataType = TFieldType::ftLargeint;
      break;
    case SQL_BIT:
      d.DataType = TFieldType::ftBoolean;
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      // An Oracle NUMBER(p) of no decimals is an integer column.
      if (c.Digits == 0 && c.Size > 0 && c.Size <= 4)
        d.DataType = TFieldType::ftSmallint;
      else if (c.Digits == 0 && c.Size > 0 && c.Size <= 9)
        d.DataType = TFieldType::ftInteger;
      else
        d.DataType = TFieldType::ftFloat;
      break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      d.DataType = TFieldType::ftFloat;
      break;
    case SQL_CHAR:
    case SQL_WCHAR:
      d.DataType = TFieldType::ftFixedChar;
      d.Size = size == 0 ? 1 : size;
      break;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
      // An unknown or very large size makes a memo: VARCHAR(200) is a string of 200, while a size
      // of 0 or 9000 gives ftMemo with no Size.
      d.DataType = size > 0 && size <= 8000 ? TFieldType::ftString : TFieldType::ftMemo;
      if (d.DataType == TFieldType::ftString) d.Size = size;
      break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      d.DataType = TFieldType::ftMemo;
      break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
      d.DataType = TFieldType::ftDateTime;
      break;
    case SQL_TYPE_TIME:
      d.DataType = TFieldType::ftTime;
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      d.DataType = TFieldType::ftBlob;
      break;
    default:
      d.DataType = TFieldType::ftString;
      // Types not listed above are read as text, with 255 as the size when the driver gives none
      // that is usable.
      d.Size = size > 0 && size <= 8000 ? size : 255;
      break;
  }
  return d;
}

// If allocation fails there is no statement handle to ask, so the connection's diagnostics are
// used. A timeout of zero or less leaves the driver's default.
Statement::Statement(Connection& connection, int queryTimeoutS) : con_(connection) {
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, con_.dbc_, &h)))
    con_.Fail("No se pudo preparar la sentencia", SQL_HANDLE_DBC, con_.dbc_);
  stmt_ = h;
  if (queryTimeoutS > 0)
    SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(queryTimeoutS)), 0);
}

Statement::~Statement() {
  if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
}

void Statement::Fail(const std::string& what) {
  con_.Fail(what, SQL_HANDLE_STMT, stmt_);
}

void Statement::Prepare(const std::string& sql) {
  std::u16string text = ToUtf16(sql);
  if (!Ok(SQLPrepareW(stmt_, W(text), static_cast<SQLINTEGER>(text.size()))))
    Fail("Error al preparar la sentencia");
}

// Stores the value in bound_ and gives the driver its address. ODBC reads that memory at Execute,
// not here, so the entry must stay alive and in place until then. The declared type picks the C
// and SQL types; only ftUnknown and ftVariant let the variant's own kind decide.
void Statement::Bind(unsigned short index, const rtl::Variant& value, TFieldType type) {
  Bound& b = bound_.emplace_back();
  SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
  SQLULEN columnSize = 0;
  SQLSMALLINT digits = 0;
  auto store = [&b](const void* p, size_t n) {
    b.Data.assign(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    b.Indicator = static_cast<long>(n);
  };
  auto storeText = [&](const std::string& s) {
    std::u16string w = ToUtf16(s);
    store(w.data(), w.size() * sizeof(char16_t));
    // The indicator was set before this and does not count the terminator. The text abc is 3
    // units, so the indicator is 6 bytes, Data holds 8 and columnSize is 3. An empty text still
    // declares 1, since drivers may refuse a size of zero.
    b.Data.resize(b.Data.size() + sizeof(char16_t), 0);  // room for the terminator
    columnSize = std::max<SQLULEN>(w.size(), 1);
  };
  auto storeTimestamp = [&](rtl::TDateTime t) {
    int y, mo, d, h, mi, s, ms;
    rtl::DecodeDateTime(t, y, mo, d, h, mi, s, ms);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(y);
    ts.month = static_cast<SQLUSMALLINT>(mo);
    ts.day = static_cast<SQLUSMALLINT>(d);
    ts.hour = static_cast<SQLUSMALLINT>(h);
    ts.minute = static_cast<SQLUSMALLINT>(mi);
    ts.second = static_cast<SQLUSMALLINT>(s);
    // The fraction is in nanoseconds: 250 ms is sent as 250000000, and Get divides by the same
    // factor.
    ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
    store(&ts, sizeof ts);
    cType = SQL_C_TYPE_TIMESTAMP;
    sqlType = SQL_TYPE_TIMESTAMP;
    // A timestamp written as yyyy-mm-dd hh:mm:ss.fff takes 23 characters, 3 of them decimals.
    columnSize = 23;
    digits = 3;
  };
  const bool unknown = type == TFieldType::ftUnknown || type == TFieldType::ftVariant;
  if (value.IsArray()) {
    throw rtl::EDatabaseError("Un arreglo no puede enlazarse como valor de parámetro");
  } else if (value.IsEmptyOrNull()) {
    // The declared type tells the server what the NULL stands for.
    b.Indicator = SQL_NULL_DATA;
    cType = SQL_C_WCHAR;
    sqlType = SQL_WVARCHAR;
    columnSize = 1;
    if (data::IsIntegerType(type) || type == TFieldType::ftBoolean) {
      cType = SQL_C_SBIGINT;
      sqlType = SQL_BIGINT;
    } else if (data::IsFloatType(type)) {
      cType = SQL_C_DOUBLE;
      sqlType = SQL_DOUBLE;
    } else if (data::IsDateType(type)) {
      cType = SQL_C_TYPE_TIMESTAMP;
      sqlType = SQL_TYPE_TIMESTAMP;
      columnSize = 23;
      digits = 3;
    }
  } else if (type == TFieldType::ftBoolean || (unknown && value.Type() == rtl::VarType::Boolean)) {
    // A boolean travels as the integer 0 or 1, not as SQL_BIT.
    int64_t v = value.AsBoolean() ? 1 : 0;
    store(&v, sizeof v);
    cType = SQL_C_SBIGINT;
    sqlType = SQL_BIGINT;
  } else if (data::IsIntegerType(type) || (unknown && value.IsOrdinal())) {
    int64_t v = value.AsInt64();
    store(&v, sizeof v);
    cType = SQL_C_SBIGINT;
    sqlType = SQL_BIGINT;
  } else if (data::IsFloatType(type) || (unknown && value.IsNumeric())) {
    double v = value.AsDouble();
    store(&v, sizeof v);
    cType = SQL_C_DOUBLE;
    sqlType = SQL_DOUBLE;
  } else if (data::IsDateType(type) || (unknown && value.Type() == rtl::VarType::Date)) {
    storeTimestamp(value.AsDateTime());
  } else if (type == TFieldType::ftBlob || type == TFieldType::ftGraphic) {
    std::string bytes = value.AsString();
    store(bytes.data(), bytes.size());
    cType = SQL_C_BINARY;
    sqlType = SQL_LONGVARBINARY;
    columnSize = std::max<SQLULEN>(bytes.size(), 1);
  } else {
    storeText(value.AsString());
  }
  // NULL and an empty blob store no bytes. The buffer gives the driver a valid pointer anyway, and
  // the indicator still tells NULL or length 0.
  if (b.Data.empty()) b.Data.resize(8, 0);
  SQLRETURN rc = SQLBindParameter(stmt_, index, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits,
                                  b.Data.data(), static_cast<SQLLEN>(b.Data.size()),
                                  reinterpret_cast<SQLLEN*>(&b.Indicator));
  if (!Ok(rc)) Fail("Error al enlazar el parámetro " + std::to_string(index));
}

void Statement::Execute() {
  SQLRETURN rc = SQLExecute(stmt_);
  // ODBC 3 answers SQL_NO_DATA when an update or delete touches no row, which is not a failure.
  if (!Ok(rc) && rc != SQL_NO_DATA) Fail("Error al ejecutar la sentencia");
}

// Closes the cursor and keeps the prepared SQL, so the statement can be bound and executed again.
// The driver must let go of the parameters before bound_ is cleared, because it holds addresses
// into it.
void Statement::Reset() {
  SQLFreeStmt(stmt_, SQL_CLOSE);
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
  bound_.clear();
}

int Statement::ColumnCount() {
  SQLSMALLINT n = 0;
  if (!Ok(SQLNumResultCols(stmt_, &n))) Fail("Error al leer el resultado");
  return n;
}

ColumnInfo Statement::Describe(unsigned short column) {
  SQLWCHAR name[256] = {};
  SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
  SQLULEN size = 0;
  if (!Ok(SQLDescribeColW(stmt_, column, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLen,
                          &type, &size, &digits, &nullable)))
    Fail("Error al leer las columnas del resultado");
  ColumnInfo c;
  c.Name = ToUtf8(reinterpret_cast<const char16_t*>(name),
                  std::min<size_t>(static_cast<size_t>(nameLen), std::size(name) - 1));
  c.SqlType = type;
  c.Size = size;
  c.Digits = digits;
  // A driver that does not know whether a column takes NULL counts as nullable, so MapColumn does
  // not make the column required.
  c.Nullable = nullable != SQL_NO_NULLS;
  return c;
}

bool Statement::Fetch() {
  SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) return false;
  if (!Ok(rc)) Fail("Error al leer las filas del resultado");
  return true;
}

// Reads a column of the current row, so Fetch must have returned true. Many drivers allow
// SQLGetData only in rising column order and once per column, so read from left to right and keep
// the result.
rtl::Variant Statement::Get(unsigned short column, TFieldType type) {
  SQLLEN ind = 0;
  auto get = [&](SQLSMALLINT cType, void* p, SQLLEN size) {
    SQLRETURN rc = SQLGetData(stmt_, column, cType, p, size, &ind);
    if (!Ok(rc) && rc != SQL_NO_DATA) Fail("Error al leer la columna " + std::to_string(column));
    return rc;
  };
  if (data::IsIntegerType(type) || type == TFieldType::ftBoolean) {
    int64_t v = 0;
    get(SQL_C_SBIGINT, &v, sizeof v);
    // For NULL the driver sets only the indicator and leaves the value untouched, so the indicator
    // is tested before the value is used.
    if (ind == SQL_NULL_DATA) return rtl::Variant::Null();
    if (type == TFieldType::ftBoolean) return rtl::Variant(v != 0);
    if (type == TFieldType::ftSmallint) return rtl::Variant(static_cast<int16_t>(v));
    if (type == TFieldType::ftInteger) return rtl::Variant(static_cast<int32_t>(v));
    return rtl::Variant(v);
  }
  if (data::IsFloatType(type)) {
    double v = 0;
    get(SQL_C_DOUBLE, &v, sizeof v);
    if (ind == SQL_NULL_DATA) return rtl::Variant::Null();
    return rtl::Variant(v);
  }
  if (data::IsDateType(type)) {
    SQL_TIMESTAMP_STRUCT ts{};
    get(SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts);
    if (ind == SQL_NULL_DATA) return rtl::Variant::Null();
    return rtl::Variant(rtl::EncodeDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute,
                                            ts.second, static_cast<int>(ts.fraction / 1000000u)));
  }
  const bool binary = type == TFieldType::ftBlob || type == TFieldType::ftGraphic;
  // Texts and binaries come in pieces until the driver has no more.
  std::string bytes;
  // Pieces are joined as UTF-16 and converted once at the end, because a surrogate pair may be
  // split between two chunks.
  std::u16string wide;
  for (;;) {
    char16_t chunk[2048];
    SQLRETURN rc = get(binary ? SQL_C_BINARY : SQL_C_WCHAR, chunk, sizeof chunk);
    if (ind == SQL_NULL_DATA) return rtl::Variant::Null();
    if (rc == SQL_NO_DATA) break;
    // For text the driver keeps the last unit of each chunk for a terminator, so 4094 of the 4096
    // bytes are data.
    size_t room = binary ? sizeof chunk : sizeof chunk - sizeof(char16_t);
    // The indicator tells what was left before this call, not what was delivered. A text of 3000
    // units reports 6000 bytes, so 2047 units are taken; the next call reports 1906 bytes, the
    // last 953 units. SQL_NO_TOTAL means the driver does not know, and then the chunk is full.
    size_t got =
        ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > room ? room : static_cast<size_t>(ind);
    if (binary)
      bytes.append(reinterpret_cast<const char*>(chunk), got);
    else
      wide.append(chunk, got / sizeof(char16_t));
    // SQL_SUCCESS means that the rest fitted. A cut piece returns SQL_SUCCESS_WITH_INFO and the
    // loop goes on.
    if (rc == SQL_SUCCESS) break;
  }
  if (binary) return rtl::Variant(bytes);
  return rtl::Variant(ToUtf8(wide.data(), wide.size()));
}

// Meant for an insert, update or delete after Execute. For a query many drivers give -1, which is
// passed on as it is.
int64_t Statement::RowCount() {
  SQLLEN n = 0;
  if (!Ok(SQLRowCount(stmt_, &n))) Fail("Error al contar las filas cambiadas");
  return n;
}

}  // namespace appserver::odbc
