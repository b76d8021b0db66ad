// What makes the SQLite back-end answer the Oracle texts as the payroll's Oracle database would.
// Every rule lives here, so that another back-end (a real Oracle behind ODBC) simply leaves it out:
//   - per connection: the Oracle functions, and LIKE that minds case;
//   - in the file: triggers that store '' as NULL in every column of every table, whoever writes
//     the row (this server, a loader, the sqlite3 shell);
//   - per statement: the literal '' of a text is NULL, a parameter bound as '' arrives as NULL,
//     and a result value of no characters reads as NULL.
// platform/appserver/README.md has the table of behaviours and how each is handled.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

struct sqlite3;

namespace appserver {

class Database;

namespace oracle {

// Sets up a new connection: the Oracle-style functions (CONCAT, TRIM, LTRIM and RTRIM answer
// NULL for no characters; UPPER and LOWER change every letter with a case pair, not only ASCII
// ones), and LIKE comparing case as Oracle does.
void ConfigureConnection(sqlite3* db);

// Creates, for every table of the file, the triggers that turn '' into NULL after an insert and
// after an update ("<TABLE>_EMPTY_NULL_INS", "<TABLE>_EMPTY_NULL_UPD"). Tables that already
// have them are left as they are. Runs inside the caller's transaction.
void InstallOracleTriggers(Database& db);

// Whether every table of the file has both triggers.
bool HasOracleTriggers(const Database& db);

// What the triggers do, done once to the rows already stored (a file written before the
// triggers existed): '' in the nullable columns becomes NULL, dates take their canonical text.
// Runs inside the caller's transaction.
void NormalizeStoredValues(Database& db);

// The rules a text goes through before it runs (quoted texts and names and comments are left as
// they are):
// The literal '' becomes NULL: on Oracle '' is NULL wherever it is written.
std::string EmptyLiteralsAsNull(std::string_view sql);
// Every term of an ORDER BY without NULLS FIRST/LAST gets Oracle's default: NULLS LAST when
// ascending, NULLS FIRST when descending (SQLite orders NULL the other way).
std::string NullsOrderedAsOracle(std::string_view sql);
// "a || b || c" becomes CONCAT(a, b, c), which takes NULL as no characters as Oracle's "||"
// does. An operand this reading does not know leaves its chain as it is.
std::string ConcatenationAsOracle(std::string_view sql);
// All three.
std::string OracleText(std::string_view sql);

// A value that Oracle receives as NULL although the client sent something: a text of no
// characters.
inline bool BindsAsNull(const rtl::Variant& value) {
  return value.IsString() && value.AsString().empty();
}

// A text of no characters in a result (SUBSTR past the end, TRIM of blanks) is NULL on Oracle.
inline bool ReadsAsNull(int textBytes) {
  return textBytes == 0;
}

}  // namespace oracle
}  // namespace appserver
