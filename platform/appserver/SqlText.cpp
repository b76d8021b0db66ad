/*
 * Two separate passes over a command text. ResolveDialectMarkers scans for "{", lets ReadMarker
 * classify what follows and copies only what lies outside blocks or in a block of the wanted
 * dialect. TranslateParameters walks a text once, copying quotes and comments whole, and turns
 * each ":NAME" into a marker while recording names, order and offsets. Neither keeps state between
 * calls. Where both are applied, resolving has to come first, or parameters in a dropped block
 * would be numbered too.
 */
#include "platform/appserver/SqlText.h"

#include <cctype>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

namespace {

// Names as the client datasets read them: letters, digits, '_' and any non-ASCII character.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameStart(char c) {
  // A digit may open a name as well, so ":1" counts as a parameter.
  return IsNameChar(c);
}

// A marker is "{" ... "}" whose inside, blanks squeezed and upper-cased, is "IF <NAME>" or "FI".
struct Marker {
  enum Kind { None, Open, Close } kind = None;
  std::string dialect;
  size_t length = 0;
};

// Classifies the text from the brace at pos to the next "}". The kind stays None when no "}"
// follows or the inside has neither form; the caller then copies the brace as ordinary text. "{ if
// ora }" is trimmed to "IF  ORA" and gives Open with dialect "ORA".
Marker ReadMarker(std::string_view text, size_t pos) {
  Marker m;
  size_t end = text.find('}', pos);
  if (end == std::string_view::npos) return m;
  std::string inner = rtl::UpperCase(text.substr(pos + 1, end - pos - 1));
  // trim
  size_t b = inner.find_first_not_of(" \t");
  size_t e = inner.find_last_not_of(" \t");
  if (b == std::string::npos) return m;
  inner = inner.substr(b, e - b + 1);
  if (inner == "FI") {
    m.kind = Marker::Close;
  } else if (inner.size() > 3 && inner.compare(0, 2, "IF") == 0 &&
             (inner[2] == ' ' || inner[2] == '\t')) {
    m.kind = Marker::Open;
    // Finds a character in every case: the text is trimmed and longer than three, so a non-blank
    // follows the blanks after "IF".
    size_t n = inner.find_first_not_of(" \t", 2);
    m.dialect = inner.substr(n);
  } else {
    return m;
  }
  m.length = end - pos + 1;
  return m;
}

}  // namespace

std::string ResolveDialectMarkers(std::string_view text, Dialect dialect) {
  std::string out;
  out.reserve(text.size());
  bool inBlock = false;
  bool keep = true;
  size_t openPos = 0;
  for (size_t i = 0; i < text.size();) {
    // Markers are read even while a block is being dropped; otherwise its {FI} would go unseen.
    if (text[i] == '{') {
      Marker m = ReadMarker(text, i);
      if (m.kind == Marker::Open) {
        if (inBlock)
          throw rtl::EDatabaseError("Marcador de dialecto anidado en la posición " +
                                    std::to_string(i + 1) + ": los bloques {IF ...} no se anidan");
        if (m.dialect == "ORA" || m.dialect == "ORACLE")
          keep = dialect == Dialect::Oracle;
        else if (m.dialect == "MSSQL")
          keep = dialect == Dialect::MsSql;
        else
          throw rtl::EDatabaseError("Marcador de dialecto desconocido: {IF " + m.dialect + "}");
        inBlock = true;
        // Kept for the error after the loop, which points at the opening marker.
        openPos = i;
        i += m.length;
        continue;
      }
      if (m.kind == Marker::Close) {
        if (!inBlock)
          throw rtl::EDatabaseError("Marcador {FI} sin {IF ...} en la posición " +
                                    std::to_string(i + 1));
        inBlock = false;
        keep = true;
        i += m.length;
        continue;
      }
    }
    if (keep) out.push_back(text[i]);
    ++i;
  }
  if (inBlock)
    throw rtl::EDatabaseError(
        "Marcador de dialecto sin cerrar: falta {FI} para el {IF ...} de la "
        "posición " +
        std::to_string(openPos + 1));
  return out;
}

// ":A + :b + :a" gives "?1 + ?2 + ?1", Names {A, b}, Order {0, 1, 0} and Offsets {0, 5, 10}; with
// positional set it gives "? + ? + ?" and Offsets {0, 4, 8}.
TranslatedSql TranslateParameters(std::string_view text, bool positional) {
  TranslatedSql r;
  // upper[k] is Names[k] in upper case; the two grow together, so one index serves both.
  std::vector<std::string> upper;
  r.Sql.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  // Copies from the opening quote through the closing one; an unclosed literal runs to the end of
  // the text.
  auto copyQuoted = [&](char q) {
    r.Sql.push_back(text[i++]);
    while (i < n) {
      char c = text[i++];
      r.Sql.push_back(c);
      if (c == q) {
        if (i < n && text[i] == q) {  // doubled quote inside the literal
          r.Sql.push_back(text[i++]);
          continue;
        }
        return;
      }
    }
  };
  while (i < n) {
    char c = text[i];
    if (c == '\'' || c == '"') {
      copyQuoted(c);
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      size_t e = text.find('\n', i);
      if (e == std::string_view::npos) e = n;
      r.Sql.append(text.substr(i, e - i));
      i = e;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t e = text.find("*/", i + 2);
      e = e == std::string_view::npos ? n : e + 2;
      r.Sql.append(text.substr(i, e - i));
      i = e;
    } else if (c == ':' && i + 1 < n && text[i + 1] == ':') {
      // Both colons go at once; taking only one would let the second start a parameter in
      // "::name".
      r.Sql.append("::");
      i += 2;
    } else if (c == ':' && i + 1 < n && IsNameStart(text[i + 1])) {
      size_t b = i + 1;
      size_t e = b;
      while (e < n && IsNameChar(text[e])) ++e;
      std::string name(text.substr(b, e - b));
      std::string key = rtl::UpperCase(name);
      size_t idx = 0;
      while (idx < upper.size() && upper[idx] != key) ++idx;
      if (idx == upper.size()) {
        upper.push_back(key);
        r.Names.push_back(name);
      }
      // Taken before the "?" is appended, so it is the index of the marker itself.
      r.Offsets.push_back(r.Sql.size());
      r.Sql.push_back('?');
      if (!positional) r.Sql.append(std::to_string(idx + 1));
      r.Order.push_back(idx);
      i = e;
    } else {
      r.Sql.push_back(c);
      ++i;
    }
  }
  return r;
}

}  // namespace appserver
