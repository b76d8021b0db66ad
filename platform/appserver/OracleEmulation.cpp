/*
 * Brings an SQLite database closer to Oracle's behaviour on three levels: the functions and LIKE
 * of a connection, the values stored in the tables, and the SQL texts themselves.
 * ConfigureConnection acts on one connection and has to run on each that is opened, while the
 * triggers are part of the database and act on later writes from any connection;
 * NormalizeStoredValues handles the rows already there. OracleText chains three rewrites, each of
 * which splits the text into tokens first, so that nothing inside a quoted text or a comment is
 * taken for SQL.
 */
#include "platform/appserver/OracleEmulation.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/appserver/SqlText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver::oracle {

namespace {

// NotNull matters to NormalizeStoredValues, which may not put NULL in such a column; Date adds the
// rewriting of date texts to that of ''.
struct Column {
  std::string Name;
  bool NotNull = false;
  bool Date = false;
};

// The list is complete and its statement closed on return, so callers can create and drop triggers
// while they walk it.
std::vector<std::string> Tables(const Database& db) {
  std::vector<std::string> out;
  Statement st(db,
               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
               "ORDER BY name");
  while (st.Step())
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
  return out;
}

// Every column but the binary ones: Oracle stores '' as NULL in texts, dates and numbers alike.
std::vector<Column> ColumnsOf(const Database& db, const std::string& table) {
  std::vector<Column> out;
  Statement st(db, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1)");
  st.Bind(1, rtl::Variant(table));
  while (st.Step()) {
    const unsigned char* decl = sqlite3_column_text(st.Handle(), 1);
    const data::TFieldType type =
        MapDeclaredType(decl ? reinterpret_cast<const char*>(decl) : "").DataType;
    if (type == data::TFieldType::ftBlob) continue;
    out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)),
                   sqlite3_column_int(st.Handle(), 2) != 0, type == data::TFieldType::ftDateTime});
  }
  // Empty for a table with binary columns alone; the callers take that as a table that needs no
  // triggers.
  return out;
}

// Doubles the quotes inside the name: A"B becomes "A""B".
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

// HasTriggers knows the triggers by these names alone. A table that has both is skipped by
// InstallOracleTriggers, so a change to the trigger body does not reach a database where they are
// installed unless the names change or the triggers are dropped first.
std::string InsertTrigger(const std::string& table) {
  return table + "_ORACLE_INS";
}
std::string UpdateTrigger(const std::string& table) {
  return table + "_ORACLE_UPD";
}

// The canonical ISO text of a date written in any form SQLite's date functions read
// ("2026-11-30T10:30:00", "2026-11-30 00:00:00.000"); other texts are left as they are. Only
// SQLite's own functions: the triggers run on every connection, the sqlite3 shell's too.
std::string CanonicalDate(const std::string& x) {
  // Picks the shortest form that loses nothing: "2026-11-30 00:00:00.000" gives "2026-11-30",
  // "2026-11-30T10:30:00" gives "2026-11-30 10:30:00", and other times keep their milliseconds.
  // '%f' yields "SS.SSS", so its text from position 3 is the fraction. A text already in this form
  // comes back unchanged, which lets the triggers come to rest. The expression x is pasted in many
  // times, so it should be a plain column reference.
  return "CASE WHEN strftime('%Y-%m-%d %H:%M:%f', " + x + ") IS NULL THEN " + x +
         " WHEN strftime('%H:%M:%f', " + x + ") = '00:00:00.000' THEN strftime('%Y-%m-%d', " + x +
         ") WHEN substr(strftime('%f', " + x + "), 3) = '.000' THEN strftime('%Y-%m-%d " +
         "%H:%M:%S', " + x + ") ELSE strftime('%Y-%m-%d %H:%M:%f', " + x + ") END";
}

bool HasTriggers(const Database& db, const std::string& table) {
  Statement st(db,
               "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?1, ?2)");
  st.Bind(1, rtl::Variant(InsertTrigger(table)));
  st.Bind(2, rtl::Variant(UpdateTrigger(table)));
  // With one of the two missing the table counts as having none, and InstallOracleTriggers makes
  // both again.
  return st.Step() && sqlite3_column_int(st.Handle(), 0) == 2;
}

}  // namespace

namespace {

std::string ArgText(sqlite3_value* v) {
  // The text is asked for before its byte count, because the conversion to UTF-8 can change the
  // count.
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string();
}

// A result of no characters is NULL on Oracle.
void ResultOrNull(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) return sqlite3_result_null(ctx);
  // SQLITE_TRANSIENT makes SQLite take its own copy; the caller's string is gone once the function
  // returns.
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The code points of a UTF-8 text, each as its own bytes.
std::vector<std::string_view> CodePoints(std::string_view s) {
  // The views point into s, which must outlive them.
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size();) {
    // Bytes of the form 10xxxxxx continue a character: "ñ" is C3 B1, and B1 & C0 = 80 keeps it
    // with C3.
    size_t e = i + 1;
    while (e < s.size() && (static_cast<unsigned char>(s[e]) & 0xC0) == 0x80) ++e;
    out.push_back(s.substr(i, e - i));
    i = e;
  }
  return out;
}

// TRIM, LTRIM, RTRIM (the set of characters to remove defaults to the blank).
template <bool Left, bool Right>
void FnTrim(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || (n > 1 && sqlite3_value_type(a[1]) == SQLITE_NULL))
    return sqlite3_result_null(ctx);
  const std::string text = ArgText(a[0]);
  const std::string set = n > 1 ? ArgText(a[1]) : std::string(" ");
  // The views in chars and remove refer to text and set, so both strings are held as locals until
  // the result is built.
  const std::vector<std::string_view> chars = CodePoints(text), remove = CodePoints(set);
  // Compares whole characters. Byte by byte, a set holding "ñ" could cut the shared lead byte C3
  // off an "á" and leave invalid UTF-8.
  auto removed = [&](std::string_view c) {
    return std::find(remove.begin(), remove.end(), c) != remove.end();
  };
  // The half-open range [b, e) is what stays. When all characters are removed, b meets e and the
  // result is NULL, as for TRIM('   ').
  size_t b = 0, e = chars.size();
  if (Left)
    while (b < e && removed(chars[b])) ++b;
  if (Right)
    while (e > b && removed(chars[e - 1])) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) out.append(chars[i]);
  ResultOrNull(ctx, out);
}

// The case function is a template argument, so each instance is a plain function that SQLite can
// call without user data.
template <std::string (*Change)(std::string_view)>
void FnCase(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  ResultOrNull(ctx, Change(ArgText(a[0])));
}

// SQLITE_DETERMINISTIC promises the same result for the same arguments, so a function registered
// here must not depend on outside state that changes.
void Register(sqlite3* db, const char* name, int args,
              void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
  if (sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn,
                                 nullptr, nullptr, nullptr) != SQLITE_OK)
    throw rtl::EDatabaseError(std::string("No se pudo registrar la función SQL ") + name);
}

}  // namespace

void ConfigureConnection(sqlite3* db) {
  RegisterOracleFunctions(db);
  // SQLite's own give '' where Oracle gives NULL, and change the case of ASCII letters only.
  for (int args : {1, 2}) {
    // SQLite finds a function by name and argument count, so replacing the built-in takes one
    // registration for each count.
    Register(db, "TRIM", args, FnTrim<true, true>);
    Register(db, "LTRIM", args, FnTrim<true, false>);
    Register(db, "RTRIM", args, FnTrim<false, true>);
  }
  Register(db, "UPPER", 1, FnCase<rtl::AnsiUpperCase>);
  Register(db, "LOWER", 1, FnCase<rtl::AnsiLowerCase>);
  // SQLite's LIKE ignores the case of ASCII letters; Oracle's compares them.
  char* err = nullptr;
  if (sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "";
    // The message has been copied to msg; the buffer itself came from SQLite and goes back to it.
    sqlite3_free(err);
    throw rtl::EDatabaseError("No se pudo configurar LIKE sensible a mayúsculas: " + msg);
  }
}

bool HasOracleTriggers(const Database& db) {
  for (const std::string& table : Tables(db))
    if (!HasTriggers(db, table) && !ColumnsOf(db, table).empty()) return false;
  return true;
}

// An SQLite trigger cannot assign to NEW, so these run after the write and update the stored row
// again. The row is found by its rowid, which the table must therefore have.
void InstallOracleTriggers(Database& db) {
  for (const std::string& table : Tables(db)) {
    if (HasTriggers(db, table)) continue;
    std::vector<Column> cols = ColumnsOf(db, table);
    if (cols.empty()) continue;
    const std::string ins = InsertTrigger(table);
    const std::string upd = UpdateTrigger(table);
    std::string when, set, list;
    for (const Column& c : cols) {
      const std::string q = Quoted(c.Name);
      // All three lists grow together, so when alone tells whether a separator is due.
      if (!when.empty()) {
        when += " OR ";
        set += ", ";
        list += ", ";
      }
      when += "NEW." + q + " = ''";
      // A NOT NULL column fails here, as Oracle refuses '' in it.
      set += q + " = CASE WHEN " + q + " = '' THEN NULL";
      if (c.Date) {
        // The typeof test keeps numbers out, since strftime would read one as a Julian day.
        when += " OR (typeof(NEW." + q + ") = 'text' AND NEW." + q + " IS NOT " +
                CanonicalDate("NEW." + q) + ")";
        set += " WHEN typeof(" + q + ") = 'text' THEN " + CanonicalDate(q);
      }
      // The UPDATE sets all the listed columns at once, so a column that needs no change is given
      // its own value back.
      set += " ELSE " + q + " END";
      list += q;
    }
    // The UPDATE in the insert trigger can itself fire the update trigger. By then '' has become
    // NULL and the dates are canonical, so WHEN no longer holds and the chain ends there.
    const std::string body = " WHEN " + when + " BEGIN UPDATE " + Quoted(table) + " SET " + set +
                             " WHERE rowid = NEW.rowid; END";
    // Those of an earlier version did only the '' part.
    for (const char* old : {"_EMPTY_NULL_INS", "_EMPTY_NULL_UPD"})
      db.Exec("DROP TRIGGER IF EXISTS " + Quoted(table + old));
    // A table with just one of the pair gets this far, and CREATE TRIGGER would fail on the name
    // that exists.
    db.Exec("DROP TRIGGER IF EXISTS " + Quoted(ins));
    db.Exec("DROP TRIGGER IF EXISTS " + Quoted(upd));
    db.Exec("CREATE TRIGGER " + Quoted(ins) + " AFTER INSERT ON " + Quoted(table) + body);
    // Binary columns are not in the list, so an update of those alone does not fire the trigger.
    db.Exec("CREATE TRIGGER " + Quoted(upd) + " AFTER UPDATE OF " + list + " ON " + Quoted(table) +
            body);
  }
}

void NormalizeStoredValues(Database& db) {
  for (const std::string& table : Tables(db))
    for (const Column& c : ColumnsOf(db, table)) {
      const std::string q = Quoted(c.Name);
      // In a NOT NULL column '' stays, because setting NULL would break the constraint and fail
      // the whole UPDATE.
      if (!c.NotNull)
        db.Exec("UPDATE " + Quoted(table) + " SET " + q + " = NULL WHERE " + q + " = ''");
      // The IS NOT condition limits the writes to rows whose text really changes.
      if (c.Date)
        db.Exec("UPDATE " + Quoted(table) + " SET " + q + " = " + CanonicalDate(q) +
                " WHERE typeof(" + q + ") = 'text' AND " + q + " IS NOT " + CanonicalDate(q));
    }
}

// ---------------------------------------------------------------------------------------------
// The texts

namespace {

enum class Kind { Space, Word, String, Name, Param, Punct };

// The text is a view into the string that was tokenized, which must stay alive. The tokens leave
// no gaps: joined in order they give back the input exactly.
struct Token {
  Kind kind;
  std::string_view text;
};

// Bytes from 0x80 up count as word characters, so a name with accented letters in UTF-8 stays one
// token.
bool WordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Blanks and comments, words (names, keywords, numbers), quoted texts and names, parameters
// (":NAME", "?N") and single punctuation marks ("||" is one).
std::vector<Token> Tokenize(std::string_view t) {
  std::vector<Token> out;
  const size_t n = t.size();
  size_t i = 0;
  while (i < n) {
    const char c = t[i];
    size_t e = i + 1;
    Kind k = Kind::Punct;
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (e < n && std::isspace(static_cast<unsigned char>(t[e]))) ++e;
      k = Kind::Space;
    } else if (c == '-' && e < n && t[e] == '-') {
      // The line break is left for the next token, so a text put after the comment's token would
      // still need it to be on a line of its own.
      e = t.find('\n', i);
      if (e == std::string_view::npos) e = n;
      k = Kind::Space;
    } else if (c == '/' && e < n && t[e] == '*') {
      e = t.find("*/", i + 2);
      e = e == std::string_view::npos ? n : e + 2;
      k = Kind::Space;
    } else if (c == '\'' || c == '"') {
      while (e < n) {
        if (t[e] == c) {
          // A doubled quote is part of the text: 'a''b' is one token, and '''' (a single quote) is
          // not mistaken for the empty ''.
          if (e + 1 < n && t[e + 1] == c) {
            e += 2;
            continue;
          }
          ++e;
          break;
        }
        ++e;
      }
      k = c == '\'' ? Kind::String : Kind::Name;
    } else if ((c == ':' || c == '?') && e < n && WordChar(t[e])) {
      while (e < n && WordChar(t[e])) ++e;
      // A "?" or ":" with no word character after it stays punctuation.
      k = Kind::Param;
    } else if (WordChar(c)) {
      while (e < n && WordChar(t[e])) ++e;
      k = Kind::Word;
    } else if (c == '|' && e < n && t[e] == '|') {
      ++e;
    }
    out.push_back({k, t.substr(i, e - i)});
    i = e;
  }
  return out;
}

// The word must be given in upper case. A quoted name such as "ORDER" is of another kind and does
// not match.
bool Is(const Token& tok, std::string_view word) {
  return tok.kind == Kind::Word && rtl::UpperCase(tok.text) == word;
}
bool IsPunct(const Token& tok, std::string_view p) {
  return tok.kind == Kind::Punct && tok.text == p;
}

std::string Join(const std::vector<Token>& toks, size_t b, size_t e) {
  std::string out;
  for (size_t i = b; i < e; ++i) out.append(toks[i].text);
  return out;
}

// The index of the token that closes the parenthesis (or CASE) opened at `open`; toks.size()
// when it is not closed.
size_t Closing(const std::vector<Token>& toks, size_t open) {
  // Counts one sort of pair, chosen by the opening token: parentheses are ignored while matching
  // CASE with END, and the other way round.
  const bool paren = IsPunct(toks[open], "(");
  int depth = 0;
  for (size_t i = open; i < toks.size(); ++i) {
    if (paren ? IsPunct(toks[i], "(") : Is(toks[i], "CASE")) ++depth;
    if (paren ? IsPunct(toks[i], ")") : Is(toks[i], "END")) {
      if (--depth == 0) return i;
    }
  }
  return toks.size();
}
size_t Opening(const std::vector<Token>& toks, size_t close) {
  const bool paren = IsPunct(toks[close], ")");
  int depth = 0;
  // Visits close first and index 0 last; testing before the decrement keeps the unsigned index
  // from wrapping inside the loop.
  for (size_t i = close + 1; i-- > 0;) {
    if (paren ? IsPunct(toks[i], ")") : Is(toks[i], "END")) ++depth;
    if (paren ? IsPunct(toks[i], "(") : Is(toks[i], "CASE")) {
      if (--depth == 0) return i;
    }
  }
  return toks.size();
}

// Looks at i itself, while PrevSolid starts just before its i; both answer toks.size() when
// nothing is found.
size_t NextSolid(const std::vector<Token>& toks, size_t i) {
  while (i < toks.size() && toks[i].kind == Kind::Space) ++i;
  return i;
}
size_t PrevSolid(const std::vector<Token>& toks, size_t i) {  // before i; toks.size() if none
  while (i-- > 0)
    if (toks[i].kind != Kind::Space) return i;
  return toks.size();
}

// Words after which a parenthesis opens a list or a subquery, not a function's arguments.
bool Keyword(const Token& tok) {
  static const char* const kWords[] = {
      "SELECT", "FROM",   "WHERE", "AND",    "OR",       "NOT",   "WHEN",   "THEN",     "ELSE",
      "IN",     "IS",     "ON",    "BY",     "AS",       "SET",   "VALUES", "LIKE",     "BETWEEN",
      "EXISTS", "ANY",    "ALL",   "SOME",   "DISTINCT", "UNION", "JOIN",   "HAVING",   "CASE",
      "ESCAPE", "INSERT", "INTO",  "UPDATE", "DELETE",   "MINUS", "EXCEPT", "INTERSECT"};
  // NULL is not in the list on purpose of the rewrite order: EmptyLiteralsAsNull has already
  // turned '' into NULL, which must still count as an operand of "||".
  if (tok.kind != Kind::Word) return false;
  const std::string u = rtl::UpperCase(tok.text);
  for (const char* w : kWords)
    if (u == w) return true;
  return false;
}

// The first token of the operand that ends at `last`; toks.size() when it is not one.
size_t OperandStart(const std::vector<Token>& toks, size_t last) {
  const Token& t = toks[last];
  size_t b = last;
  if (IsPunct(t, ")")) {
    b = Opening(toks, last);
    if (b == toks.size()) return b;
    // In "WHERE (A) || B" the word before the parenthesis is a keyword, so the operand starts at
    // "("; in "P.F(A) || B" it moves back to F, and the loop below takes in "P." as well.
    const size_t f = PrevSolid(toks, b);
    if (f < toks.size() && toks[f].kind == Kind::Word && !Keyword(toks[f])) b = f;  // a call
  } else if (Is(t, "END")) {
    return Opening(toks, last);
  } else if (t.kind == Kind::String || t.kind == Kind::Param) {
    return b;
  } else if (t.kind != Kind::Word && t.kind != Kind::Name) {
    return toks.size();
  } else if (Keyword(t)) {
    return toks.size();
  }
  // A qualified name: "A.COL", "1.5".
  while (b >= 2 && IsPunct(toks[b - 1], ".") &&
         (toks[b - 2].kind == Kind::Word || toks[b - 2].kind == Kind::Name))
    b -= 2;
  return b;
}

// One past the last token of the operand that starts at `first`; 0 when it is not one.
size_t OperandEnd(const std::vector<Token>& toks, size_t first) {
  // An operand ends at least one past first, which leaves 0 free to mean failure.
  const Token& t = toks[first];
  if (IsPunct(t, "(") || Is(t, "CASE")) {
    const size_t e = Closing(toks, first);
    return e == toks.size() ? 0 : e + 1;
  }
  if (t.kind == Kind::String || t.kind == Kind::Param) return first + 1;
  if ((IsPunct(t, "-") || IsPunct(t, "+")) && first + 1 < toks.size())
    return OperandEnd(toks, NextSolid(toks, first + 1));
  if ((t.kind != Kind::Word && t.kind != Kind::Name) || Keyword(t)) return 0;
  size_t e = first + 1;
  while (e + 1 < toks.size() && IsPunct(toks[e], ".") &&
         (toks[e + 1].kind == Kind::Word || toks[e + 1].kind == Kind::Name))
    e += 2;
  // Blanks may stand between a function and its parenthesis: "SUBSTR (A, 1)" ends after ")". If no
  // parenthesis follows, the blanks are not part of the operand.
  const size_t p = NextSolid(toks, e);
  if (p < toks.size() && IsPunct(toks[p], "(") && t.kind == Kind::Word) {
    const size_t c = Closing(toks, p);
    return c == toks.size() ? 0 : c + 1;
  }
  return e;
}

}  // namespace

// A comparison changes its meaning with this: X = '' becomes X = NULL, which holds for no row, as
// on Oracle.
std::string EmptyLiteralsAsNull(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const Token& t : Tokenize(text))
    out += t.kind == Kind::String && t.text == "''" ? "NULL" : std::string(t.text);
  return out;
}

// Oracle sorts NULL above all values, SQLite below them. "ORDER BY A, B DESC" becomes "ORDER BY A
// NULLS LAST, B DESC NULLS FIRST".
std::string NullsOrderedAsOracle(std::string_view text) {
  const std::vector<Token> toks = Tokenize(text);
  std::vector<std::pair<size_t, const char*>> inserts;  // after token index
  for (size_t i = 0; i < toks.size(); ++i) {
    if (!Is(toks[i], "ORDER")) continue;
    const size_t by = NextSolid(toks, i + 1);
    if (by == toks.size() || !Is(toks[by], "BY")) continue;
    int depth = 0;
    size_t last = toks.size();  // last solid token of the current term
    auto endTerm = [&] {
      if (last == toks.size()) return;
      const size_t before = PrevSolid(toks, last);
      // A term that already says NULLS FIRST or NULLS LAST keeps its own choice.
      const bool given = (Is(toks[last], "FIRST") || Is(toks[last], "LAST")) &&
                         before < toks.size() && Is(toks[before], "NULLS");
      if (!given)
        inserts.emplace_back(last, Is(toks[last], "DESC") ? " NULLS FIRST" : " NULLS LAST");
      last = toks.size();
    };
    size_t k = by + 1;
    for (; k < toks.size(); ++k) {
      const Token& t = toks[k];
      if (t.kind == Kind::Space) continue;
      if (IsPunct(t, "(")) ++depth;
      // At depth 0 this parenthesis closes the subquery or window that holds the ORDER BY, so the
      // list ends; deeper ones just lower the depth.
      if (IsPunct(t, ")") && depth-- == 0) break;
      if (depth == 0 && (IsPunct(t, ";") || Is(t, "LIMIT") || Is(t, "OFFSET") || Is(t, "FETCH") ||
                         Is(t, "UNION") || Is(t, "FOR")))
        break;
      // Commas inside a call, as in NVL(A, 0), are at depth 1 and do not end the term.
      if (depth == 0 && IsPunct(t, ",")) {
        endTerm();
        continue;
      }
      // Blanks and comments were skipped above, so the suffix lands right behind the term and not
      // inside a trailing "--" comment.
      last = k;
    }
    endTerm();
    // The loop's own ++i then goes on with the token that ended the list.
    i = k == toks.size() ? k : k - 1;
  }
  std::string out;
  size_t next = 0;
  // The merge below goes through inserts once, so they must be in token order.
  std::sort(inserts.begin(), inserts.end());
  for (size_t i = 0; i < toks.size(); ++i) {
    out.append(toks[i].text);
    while (next < inserts.size() && inserts[next].first == i) out += inserts[next++].second;
  }
  return out;
}

// In SQLite "||" gives NULL as soon as one operand is NULL, where Oracle reads NULL as an empty
// text. A chain becomes a single call: A || B || 'x' turns into CONCAT(A, B, 'x').
std::string ConcatenationAsOracle(std::string_view text) {
  const std::vector<Token> toks = Tokenize(text);
  std::string out;
  size_t done = 0;  // tokens before this one are in `out`
  for (size_t i = 0; i < toks.size(); ++i) {
    if (!IsPunct(toks[i], "||")) continue;
    const size_t lastLeft = PrevSolid(toks, i);
    if (lastLeft == toks.size()) continue;
    const size_t b = OperandStart(toks, lastLeft);
    if (b == toks.size() || b < done) continue;
    std::vector<std::string> operands{ConcatenationAsOracle(Join(toks, b, lastLeft + 1))};
    size_t op = i, end = lastLeft + 1;
    bool whole = true;
    while (op < toks.size() && IsPunct(toks[op], "||")) {
      const size_t f = NextSolid(toks, op + 1);
      const size_t e = f < toks.size() ? OperandEnd(toks, f) : 0;
      if (e == 0) {
        whole = false;
        break;
      }
      // The recursion takes care of chains inside an operand: A || (B || C) gives CONCAT(A,
      // (CONCAT(B, C))).
      operands.push_back(ConcatenationAsOracle(Join(toks, f, e)));
      // The end stays at the last operand while op looks past the blanks for another "||", so the
      // blanks after the chain are kept.
      end = e;
      op = NextSolid(toks, e);
    }
    if (!whole) continue;  // an operand this reading does not know: the text stays as it is
    out += Join(toks, done, b) + "CONCAT(";
    for (size_t k = 0; k < operands.size(); ++k) out += (k ? ", " : "") + operands[k];
    out += ")";
    done = end;
    // Goes on after the chain; any "||" within its operands was handled by the recursion.
    i = end - 1;
  }
  return out + Join(toks, done, toks.size());
}

std::string OracleText(std::string_view text) {
  // The innermost step runs first, so CONCAT receives NULL in place of ''. The commas of the new
  // CONCAT calls stand inside parentheses and do not split an ORDER BY term in the last step.
  return NullsOrderedAsOracle(ConcatenationAsOracle(EmptyLiteralsAsNull(text)));
}

}  // namespace appserver::oracle
