// Preparing a command text received from a client for SQLite: dialect markers and parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace appserver {

// The dialects a text can be written for. SQLite takes the Oracle form.
enum class Dialect { Oracle, MsSql };

// Keeps the text between "{IF ORA}" and "{FI}" only for Oracle, the text between "{IF MSSQL}" and
// "{FI}" only for Microsoft SQL Server; the closing marker may also be written "{fi}" (keywords
// and dialect names are matched without regard to case). Blocks do not nest. Raises
// rtl::EDatabaseError for an unclosed block, a closing marker without an opening one, a nested
// block or an unknown dialect name.
std::string ResolveDialectMarkers(std::string_view text, Dialect dialect);

// A text whose ":NAME" parameters are replaced by SQLite's numbered parameters "?N". Each distinct
// name (compared without regard to case) gets one number, in the order of first appearance, so
// every occurrence of a name takes the same value. Quoted literals ('...'), quoted identifiers
// ("..."), comments and "::" are left as they are. With `positional` set every occurrence
// becomes a plain "?" (ODBC numbers its markers by position), and Order tells which name each
// marker stands for.
struct TranslatedSql {
  std::string Sql;
  std::vector<std::string> Names;  // as first written; Names[i] is "?<i+1>"
  std::vector<size_t> Order;       // per marker, in the text's order: its index in Names
  std::vector<size_t> Offsets;     // per marker: where its "?" is in Sql
};
TranslatedSql TranslateParameters(std::string_view text, bool positional = false);

}  // namespace appserver
