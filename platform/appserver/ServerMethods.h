// What every back-end of the application server shares: the provider table, the checks of the
// methods' input, and the methods that only read rows (DiasTrabajados, DiviPol). A back-end
// supplies the statement runner; the rules stay in one place.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/appserver/SqlText.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtl/Exception.h"

namespace appserver {

// The dataset providers of the settlement module and the general library ("DtsP" + dataset name).
const std::vector<std::string>& StandardProviderNames();

// The general library's day count between two dates, both included: "A" actual days, "C"
// commercial (30/360, with the end-of-February rules); any other code 0.
int CountDays(rtl::TDateTime start, rtl::TDateTime end, std::string_view calendar);

// The providers of a server by name (without regard to case): the standard ones run the text
// they receive; "DtsPGnDloge" and "DtsPGnRgpro" run their own query.
class ProviderTable {
 public:
  ProviderTable();

  // A provider that runs the text it receives.
  void RegisterText(const std::string& name);
  // A provider with its own query; the command text is ignored.
  void RegisterQuery(const std::string& name, std::string sql);
  bool Has(std::string_view name) const;

  // What a provider runs for a request. Raises rtl::EDatabaseError for an unknown provider and
  // for a text provider that received no text. An own query takes only parameters: those the
  // client left out are unset (null).
  struct Request {
    std::string Text;
    std::vector<data::ParamValue> Params;
    std::string Who;  // "El proveedor 'X'", for messages
  };
  Request Resolve(const std::string& providerName, const std::string& commandText,
                  const std::vector<data::ParamValue>& params) const;

 private:
  struct Provider {
    std::string Name;
    std::string OwnSql;  // empty: runs the received text
  };
  std::unordered_map<std::string, Provider> providers_;  // by upper-cased name
};

// The parameter of a name (without regard to case); nullptr when none has it.
const data::ParamValue* FindParam(const std::vector<data::ParamValue>& params,
                                  const std::string& name);

// A method's answer: 0 when body returns, 1 and the failure's text in error when it raises.
template <class Body>
int Answer(std::string& error, Body&& body) {
  try {
    body();
    error.clear();
    return 0;
  } catch (const rtl::Exception& e) {
    error = e.what();
    return 1;
  }
}

// Whether the text (markers resolved) is one reading statement: it starts with SELECT or WITH
// and holds no second statement.
bool IsSingleReadStatement(std::string_view sql);
// The table of a text that is one DELETE of the module's log tables (GN_DLOGE, GN_LOGPR,
// GN_RGPRO), upper-cased; empty for any other text.
std::string LogDeletionTable(std::string_view sql);
bool IsLogDeletion(std::string_view sql);

// EjecutarSQL's input [statement, v1, v2, v3, v4]: the statement as received, the log table it
// deletes from and its distinct parameters (markers resolved for the dialect), in order of first
// appearance, holding v1 to v4. Raises rtl::EDatabaseError for input of another shape, for a
// statement that is not one deletion of the module's log rows (every back-end runs only those),
// and for more than four parameters.
struct StatementInput {
  std::string Text;
  std::vector<data::ParamValue> Params;
  std::string Table;
};
StatementInput ReadEjecutarSqlInput(const rtl::Variant& input, Dialect dialect);

// Runs a reading statement for a method: a text with :NAME parameters.
using MethodQuery =
    std::function<data::RowSet(const char* sql, const std::vector<data::ParamValue>& params)>;

// DiasTrabajados [company, employee, contract, start, end, calendar, paid, unpaid]; the absences
// are read with `query`. 0 and [days in the span, days not worked], or 1 and the error text.
int DiasTrabajados(const MethodQuery& query, const rtl::Variant& input, rtl::Variant& output,
                   std::string& error);
// DiviPol [country, department, municipality, locality]; the names are read with `query`.
int DiviPol(const MethodQuery& query, const rtl::Variant& input, rtl::Variant& output,
            std::string& error);

}  // namespace appserver
