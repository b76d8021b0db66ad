/*
 * Answers the application server's named methods and decides which SQL text a client request may
 * run. ProviderTable maps a provider name to either its own fixed query or the text the client
 * sends, and Resolve turns a request into text plus parameters. Statement checks work on a blanked
 * copy of the SQL, so words inside quotes or comments cannot influence them. The log deletion,
 * worked-days and place-name methods take a variant array whose positions carry the meaning, check
 * its length first, and throw EDatabaseError on bad input. DiasTrabajados and DiviPol reach the
 * database only through the query callback they are given.
 */
#include "platform/appserver/ServerMethods.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "platform/appserver/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace appserver {

namespace {

// The text with literals, quoted names and comments blanked out, upper-cased: what is left is
// the statement's own words.
std::string CodeOnly(std::string_view sql) {
  std::string out(sql.size(), ' ');
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == c) {
          // A doubled quote is an escaped quote inside the text, so the scan goes on; 'it''s; ok'
          // is blanked as one literal and its semicolon is not seen.
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unclosed quote leaves j at the end, so i passes the size and the outer loop stops with
      // the rest blank.
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t e = sql.find('\n', i);
      // Stops on the newline itself, not after it, so the code on the following line is read
      // normally.
      i = e == std::string_view::npos ? sql.size() : e;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      i = e == std::string_view::npos ? sql.size() : e + 2;
    } else {
      out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ++i;
    }
  }
  return out;
}

// One statement: nothing but blanks after a semicolon.
bool SingleStatement(const std::string& code) {
  // Expects the output of CodeOnly; on raw SQL a semicolon inside a literal would count as a
  // separator. Repeated trailing semicolons are accepted.
  size_t semi = code.find(';');
  return semi == std::string::npos || code.find_first_not_of(" \t\r\n;", semi) == std::string::npos;
}

// A null PST_COD_PROG makes the first half of the OR true and turns that filter off. Otherwise
// case and trailing blanks are ignored on both sides.
const char* const kGnDlogeSql =
    "SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO "
    "FROM GN_DLOGE "
    "WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP "
    "AND (:PST_COD_PROG IS NULL OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "
    "ORDER BY RMT_ERRO";

// The program and user filters are optional independently of each other: a null in one leaves the
// other in force.
const char* const kGnRgproSql =
    "SELECT RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, RES_RGPR, "
    "DES_RGPR, FEC_RGPR, NUM_RGPR "
    "FROM GN_RGPRO "
    "WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_IPRO = :PIN_RMT_IPRO "
    "AND (:PST_COD_PROG IS NULL OR UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "
    "AND (:PST_COD_USUA IS NULL OR UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA))) "
    "ORDER BY FEC_RGPR";

std::string ElementText(const rtl::Variant& v) {
  return v.IsEmptyOrNull() ? "" : v.AsString();
}

// Brings a month's last day to 30, as a year of twelve 30-day months needs. 31 becomes 30, and in
// February only the real last day moves: 28 in 2023 becomes 30, but 28 in 2024 stays 28 because
// that month ends on 29.
void ValidateComercial(int y, int m, int& d) {
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2) {
    if (d == (leap ? 29 : 28)) d = 30;
  } else if (d == 31) {
    d = 30;
  }
}

}  // namespace

// Counts both end days and ignores the time of day. Only the first letter of the calendar matters:
// A counts real days, C counts on the 360-day year, and anything else gives 0. A accepts the dates
// in either order, while C can go negative when they are reversed, so callers put the earlier date
// first.
int CountDays(rtl::TDateTime start, rtl::TDateTime end, std::string_view calendar) {
  long s = static_cast<long>(std::floor(start.Val));
  long e = static_cast<long>(std::floor(end.Val));
  char code = calendar.empty() ? '\0' : static_cast<char>(std::toupper(calendar[0]));
  if (code == 'A') return static_cast<int>(std::labs(e - s) + 1);
  if (code != 'C') return 0;
  int y1, m1, d1, y2, m2, d2;
  SerialToCivil(s, y1, m1, d1);
  SerialToCivil(e, y2, m2, d2);
  auto lastOfMonth = [](long serial) {
    int y, m, d;
    SerialToCivil(serial + 1, y, m, d);
    return d == 1;
  };
  // The span starts on the last day of a February and ends one day before the end of a February.
  // From 28 Feb 2023 to 28 Feb 2024, d2 goes to 29 and then 30, and d1 to 30, giving 360. The day
  // added to d2 already makes the count inclusive, so this return has no + 1; the general path
  // would give 361.
  if (m1 == 2 && m2 == 2 && lastOfMonth(s) && lastOfMonth(e + 1)) {
    d2 += 1;
    ValidateComercial(y1, m1, d1);
    ValidateComercial(y2, m2, d2);
    return (y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1);
  }
  // A February start keeps its real day so that the days up to 30 are counted: 28 Feb to 31 Mar
  // 2023 is 30 + (30 - 28) + 1 = 33. For other months 31 becomes 30, so 1 to 31 January gives 30.
  if (m1 != 2) ValidateComercial(y1, m1, d1);
  ValidateComercial(y2, m2, d2);
  return (y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1) + 1;
}

// Built once on first use and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<std::string>& StandardProviderNames() {
  static const std::vector<std::string> kNames = {
      // settlement data module
      "DtsPEmpleado", "DtsPPrenoIngYEgr", "DtsPRegLiqu", "DtsPNmPerio", "DtsPTemporal",
      "DtsPEmpresa", "DtsPNmParco", "DtsPNmParcoConc", "DtsPNmPadef", "DtsPNmParss",
      "DtsPConcParco1", "DtsPConcParco2", "DtsPConcParco3", "DtsPNmEscar", "DtsPNmMdeja",
      "DtsPBiCargo", "DtsPNmConce", "DtsPValidaEmpre", "DtsPObservaciones", "DtsPEncablide",
      "DtsPBiEntpr", "DtsPSueldo", "DtsPFondos", "DtsPNmCuent", "DtsPNmSuspg", "DtsPNmPesun",
      "DtsPGnNivel", "DtsPGnInfsc", "DtsPGnTexpr", "DtsPGnCcost", "DtsPCare", "DtsPSumCesan",
      "DtsPSumCesanParc", "DtsPNmCesan", "DtsPNmPreno", "DtsPNmAcumu", "DtsPDeven", "DtsPDeduc",
      "DtsPValBases", "DtsPNmVacac", "DtsPNmBasesVacaciones", "DtsPNmBasesPrimas",
      "DtsPNmBasesPrimasPeru", "DtsPNmCesantias", "DtsPBasePrim", "DtsPBaseVaca", "DtsPSueVaca",
      "DtsPNmPlipr", "DtsPNmConceAfp", "DtsPOtrasDeduc", "DtsPParametro", "DtsPNmProld",
      "DtsPNmBepro", "DtsPNmEpard", "DtsPNmEcsri",
      // main form, base form and master report
      "DtsPError", "DtsPGnEmpre", "DtsPConsulta"};
  return kNames;
}

// These two providers carry their own SQL; the names in the standard list run what the client
// sends.
ProviderTable::ProviderTable() {
  for (const std::string& n : StandardProviderNames()) RegisterText(n);
  RegisterQuery("DtsPGnDloge", kGnDlogeSql);
  RegisterQuery("DtsPGnRgpro", kGnRgproSql);
}

// The empty OwnSql is what marks a provider as taking the client's text. The key is upper-cased
// for lookup while Name keeps its spelling for messages, and registering a name again replaces the
// earlier entry.
void ProviderTable::RegisterText(const std::string& name) {
  providers_[rtl::UpperCase(name)] = Provider{name, {}};
}

void ProviderTable::RegisterQuery(const std::string& name, std::string sql) {
  providers_[rtl::UpperCase(name)] = Provider{name, std::move(sql)};
}

bool ProviderTable::Has(std::string_view name) const {
  return providers_.count(rtl::UpperCase(name)) != 0;
}

// For a provider with its own query the client's commandText is ignored, and the parameters are
// copied so that missing ones can be added without touching the caller's list.
ProviderTable::Request ProviderTable::Resolve(const std::string& providerName,
                                              const std::string& commandText,
                                              const std::vector<data::ParamValue>& params) const {
  auto it = providers_.find(rtl::UpperCase(providerName));
  if (it == providers_.end())
    throw rtl::EDatabaseError("El servidor de aplicaciones no tiene el proveedor '" + providerName +
                              "'");
  const Provider& p = it->second;
  Request r{p.OwnSql.empty() ? commandText : p.OwnSql, params, "El proveedor '" + p.Name + "'"};
  if (p.OwnSql.empty()) {
    if (r.Text.find_first_not_of(" \t\r\n") == std::string::npos)
      throw rtl::EDatabaseError("El proveedor '" + p.Name + "' no recibió texto SQL");
    return r;
  }
  // Own queries take only parameters: a parameter the client left out is unset.
  for (const std::string& n : TranslateParameters(r.Text).Names) {
    // Names are compared without case. The null added for a missing PST_COD_PROG switches its
    // filter off, whereas a missing PSM_COD_EMPR compares with null and matches no rows.
    bool present = false;
    for (const auto& q : params) present = present || rtl::UpperCase(q.Name) == rtl::UpperCase(n);
    if (!present)
      r.Params.push_back(data::ParamValue{n, data::TFieldType::ftUnknown, data::TParamType::ptInput,
                                          rtl::Variant::Null()});
  }
  return r;
}

// The pointer refers into the caller's vector, so it holds only while that vector lives unchanged.
// The first match wins, and nullptr means the name is absent.
const data::ParamValue* FindParam(const std::vector<data::ParamValue>& params,
                                  const std::string& name) {
  std::string key = rtl::UpperCase(name);
  for (const auto& p : params)
    if (rtl::UpperCase(p.Name) == key) return &p;
  return nullptr;
}

bool IsSingleReadStatement(std::string_view sql) {
  std::string code = CodeOnly(sql);
  if (!SingleStatement(code)) return false;
  // The word boundary keeps a longer word such as SELECTED from matching, and the bracket class
  // lets a statement open with parentheses.
  static const std::regex lead(R"(^[\s(]*(SELECT|WITH)\b)");
  return std::regex_search(code, lead);
}

// Returns the table name in upper case, or an empty string when the text is not a single DELETE on
// one of the three log tables. A quoted table name is blanked by CodeOnly and so does not match.
std::string LogDeletionTable(std::string_view sql) {
  std::string code = CodeOnly(sql);
  if (!SingleStatement(code)) return "";
  // The closing group demands a blank, a semicolon or the end after the name, so GN_DLOGE2 is not
  // taken for GN_DLOGE.
  static const std::regex lead(R"(^\s*DELETE\s+(FROM\s+)?(GN_DLOGE|GN_LOGPR|GN_RGPRO)(\s|;|$))");
  std::smatch m;
  return std::regex_search(code, m, lead) ? m[2].str() : std::string();
}

bool IsLogDeletion(std::string_view sql) {
  return !LogDeletionTable(sql).empty();
}

StatementInput ReadEjecutarSqlInput(const rtl::Variant& input, Dialect dialect) {
  if (!input.IsArray() || input.ArrayLength() != 5)
    throw rtl::EDatabaseError(
        "EjecutarSQL espera un arreglo de 5 elementos: la sentencia y cuatro valores");
  StatementInput r{input[0].AsString(), {}, {}};
  // Markers are resolved before the check, so the table test and the parameter names come from the
  // same resolved text. r.Text itself keeps the statement as received.
  const std::string resolved = ResolveDialectMarkers(r.Text, dialect);
  r.Table = LogDeletionTable(resolved);
  if (r.Table.empty())
    throw rtl::EDatabaseError(
        "EjecutarSQL solo borra filas del registro del proceso (GN_DLOGE, GN_LOGPR, GN_RGPRO)");
  TranslatedSql t = TranslateParameters(resolved);
  if (t.Names.size() > 4)
    throw rtl::EDatabaseError("EjecutarSQL: la sentencia usa " + std::to_string(t.Names.size()) +
                              " parámetros y solo recibe cuatro valores");
  // Values go by position: the first name takes input[1], the second input[2]. With two names,
  // input[3] and input[4] are ignored.
  for (size_t i = 0; i < t.Names.size(); ++i)
    r.Params.push_back(data::ParamValue{t.Names[i], data::TFieldType::ftUnknown,
                                        data::TParamType::ptInput, input[i + 1]});
  return r;
}

// Input order is company, employee, contract, first date, last date, calendar, then the S/N flags
// for paid and unpaid absences. Output is the days of the span and the absence days to discount,
// which are returned apart and not subtracted here.
int DiasTrabajados(const MethodQuery& query, const rtl::Variant& input, rtl::Variant& output,
                   std::string& error) {
  return Answer(error, [&] {
    if (!input.IsArray() || input.ArrayLength() != 8)
      throw rtl::EDatabaseError("DiasTrabajados espera un arreglo de 8 elementos");
    const int32_t company = input[0].AsInteger();
    const double employee = input[1].AsDouble();
    const std::string contract = ElementText(input[2]);
    if (input[3].IsEmptyOrNull() || input[4].IsEmptyOrNull())
      throw rtl::EDatabaseError("DiasTrabajados: faltan la fecha inicial o la final");
    const rtl::TDateTime start(std::floor(input[3].AsDateTime().Val));
    const rtl::TDateTime end(std::floor(input[4].AsDateTime().Val));
    const std::string calendar = rtl::UpperCase(ElementText(input[5]));
    // Checked here because CountDays would answer 0 for an unknown calendar instead of failing.
    if (calendar.empty() || (calendar[0] != 'A' && calendar[0] != 'C'))
      throw rtl::EDatabaseError("DiasTrabajados: calendario '" + ElementText(input[5]) +
                                "' no válido (se espera A o C)");
    const std::string paid = rtl::UpperCase(ElementText(input[6]));
    const std::string unpaid = rtl::UpperCase(ElementText(input[7]));
    if ((paid != "S" && paid != "N") || (unpaid != "S" && unpaid != "N"))
      throw rtl::EDatabaseError(
          "DiasTrabajados: los indicadores de ausencias deben ser \"S\" o \"N\"");
    double span = 0, notWorked = 0;
    // When the end precedes the start nothing is queried and both results stay 0.
    if (end.Val >= start.Val) {
      span = CountDays(start, end, calendar);
      using data::TFieldType;
      // Picks absences that overlap the span: they begin by its end and finish on or after its
      // start. A row with a null date fails the comparison, so the dates read below are not null.
      data::RowSet rs = query(
          "SELECT FEC_INIC, FEC_FINA, IND_REMU FROM NM_AUSEN "
          "WHERE COD_EMPR = :EMPR AND COD_EMPL = :EMPL AND NRO_CONT = :CONT "
          "AND FEC_INIC <= :HAST AND FEC_FINA >= :DESD ORDER BY FEC_INIC",
          {{"EMPR", TFieldType::ftInteger, data::TParamType::ptInput, rtl::Variant(company)},
           {"EMPL", TFieldType::ftFloat, data::TParamType::ptInput, rtl::Variant(employee)},
           {"CONT", TFieldType::ftString, data::TParamType::ptInput, rtl::Variant(contract)},
           {"DESD", TFieldType::ftDate, data::TParamType::ptInput, rtl::Variant(start)},
           {"HAST", TFieldType::ftDate, data::TParamType::ptInput, rtl::Variant(end)}});
      for (const auto& row : rs.Rows) {
        bool isPaid = ElementText(row[2]) == "S";
        // Each flag says whether its kind of absence is counted. A null IND_REMU reads as an empty
        // text and is treated as unpaid.
        if (isPaid ? paid != "S" : unpaid != "S") continue;
        // The part of the absence inside the span.
        double from = std::max(std::floor(row[0].AsDateTime().Val), start.Val);
        // For a span of 1 to 15 March and an absence of 10 to 20 March, the cut leaves 10 to 15
        // March, which is 6 days in either calendar.
        double to = std::min(std::floor(row[1].AsDateTime().Val), end.Val);
        if (to >= from) notWorked += CountDays(rtl::TDateTime(from), rtl::TDateTime(to), calendar);
      }
    }
    output = rtl::VarArrayOf({rtl::Variant(span), rtl::Variant(notWorked)});
  });
}

// The result has four names whatever the input length; a code that is absent, null or 0 leaves its
// name empty. A nonzero code with no row throws, and output is assigned only after every lookup
// has succeeded.
int DiviPol(const MethodQuery& query, const rtl::Variant& input, rtl::Variant& output,
            std::string& error) {
  return Answer(error, [&] {
    if (!input.IsArray() || input.ArrayLength() < 1 || input.ArrayLength() > 4)
      throw rtl::EDatabaseError(
          "DiviPol espera de 1 a 4 códigos: país, departamento, municipio y localidad");
    int32_t code[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < input.ArrayLength(); ++i)
      code[i] = input[i].IsEmptyOrNull() ? 0 : input[i].AsInteger();
    using data::TFieldType;
    auto p = [](const char* n, int32_t v) {
      return data::ParamValue{n, TFieldType::ftInteger, data::TParamType::ptInput, rtl::Variant(v)};
    };
    // Only the first column of the first row is used, and a null name becomes an empty text.
    auto name = [&](const char* sql, std::vector<data::ParamValue> params,
                    const std::string& missing) -> std::string {
      data::RowSet rs = query(sql, params);
      if (rs.Rows.empty()) throw rtl::EDatabaseError(missing);
      return ElementText(rs.Rows[0][0]);
    };
    std::string names[4];
    if (code[0] != 0)
      names[0] = name("SELECT nom_pais FROM gn_paise WHERE cod_pais = :P", {p("P", code[0])},
                      "No existe el país " + std::to_string(code[0]));
    // Departments, municipalities and localities share gn_divip, with 0 in the levels below the
    // one named: department 5 of country 1 is the row (1, 5, 0, 0). Without the zero conditions
    // its municipalities would match too.
    if (code[1] != 0)
      names[1] = name(
          "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P AND cod_dpto = :D AND cod_mpio = 0 "
          "AND cod_loca = 0",
          {p("P", code[0]), p("D", code[1])},
          "No existe el departamento " + std::to_string(code[1]) + " del país " +
              std::to_string(code[0]));
    if (code[2] != 0)
      names[2] = name(
          "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P AND cod_dpto = :D AND cod_mpio = :M "
          "AND cod_loca = 0",
          {p("P", code[0]), p("D", code[1]), p("M", code[2])},
          "No existe el municipio " + std::to_string(code[2]) + " del departamento " +
              std::to_string(code[1]));
    if (code[3] != 0)
      names[3] = name(
          "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P AND cod_dpto = :D AND cod_mpio = :M "
          "AND cod_loca = :L",
          {p("P", code[0]), p("D", code[1]), p("M", code[2]), p("L", code[3])},
          "No existe la localidad " + std::to_string(code[3]) + " del municipio " +
              std::to_string(code[2]));
    output = rtl::VarArrayOf({rtl::Variant(names[0]), rtl::Variant(names[1]),
                              rtl::Variant(names[2]), rtl::Variant(names[3])});
  });
}

}  // namespace appserver
