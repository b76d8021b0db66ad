/*
 * Turns conditions typed per field into a clause in a dataset's SQL and reopens the dataset with
 * the values bound as parameters. Ejecutar shows a dialog built from the dataset's fields and
 * passes the texts to AplicarCondiciones. That method maps each field to its select-list
 * expression, parses each text into an operator and typed values, inserts the clause at the outer
 * level of the statement and binds the values. The helpers that read the SQL share one scanner, so
 * quotes, comments and subqueries are passed over in the same way.
 */
#include "platform/host_packages/VSDBQbe.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "platform/data/Param.h"
#include "platform/data/SClientDataSet.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"

namespace hostpkg {

namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

bool IsWordChar(char c) {
  // The cast matters because isalnum is undefined for negative char values. Bytes from 0x80 up
  // count as word characters, so UTF-8 letters do not split a name.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Walks an SQL text keeping track of quotes, comments and parentheses; `visit` sees every
// position that is code at parenthesis depth 0.
template <class F>
void ScanTopLevel(const std::string& sql, F visit) {
  // Counts open parentheses. Commas in function calls and keywords in subqueries are at depth 1 or
  // more, so the visitor does not see them.
  int depth = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      for (++i; i < sql.size(); ++i)
        if (sql[i] == c) {
          // A doubled quote is an escaped one: in 'it''s' the scan steps over the pair and ends at
          // the last quote.
          if (i + 1 < sql.size() && sql[i + 1] == c)
            ++i;
          else
            break;
        }
      continue;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const auto end = sql.find("*/", i + 2);
      // Leaves i on the closing slash, which the loop's increment then passes. A comment that is
      // never closed ends the scan.
      i = end == std::string::npos ? sql.size() : end + 1;
      continue;
    }
    if (c == '(') {
      ++depth;
      continue;
    }
    if (c == ')') {
      --depth;
      continue;
    }
    // The visitor returns false to stop the scan as soon as it has what it needs.
    if (depth == 0 && !visit(i)) return;
  }
}

// Whether the keyword (one or two words, e.g. "ORDER BY") starts at i as whole words.
bool KeywordAt(const std::string& sql, size_t i, std::string_view first,
               std::string_view second = {}) {
  // Returns the position after the word, or npos. The word must be given in capitals since only
  // the SQL side is converted, and both neighbours are checked, so ORDER is not found in ORDERS.
  auto word = [&](size_t at, std::string_view w) -> size_t {
    if (at + w.size() > sql.size()) return std::string::npos;
    if (at > 0 && IsWordChar(sql[at - 1])) return std::string::npos;
    for (size_t k = 0; k < w.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(sql[at + k])) != w[k]) return std::string::npos;
    if (at + w.size() < sql.size() && IsWordChar(sql[at + w.size()])) return std::string::npos;
    return at + w.size();
  };
  size_t end = word(i, first);
  if (end == std::string::npos) return false;
  if (second.empty()) return true;
  while (end < sql.size() && std::isspace(static_cast<unsigned char>(sql[end]))) ++end;
  return word(end, second) != std::string::npos;
}

// One parsed condition. The operator sets the number of values: none for the NULL tests, two for
// BETWEEN, one otherwise. The type is the field's and decides how the values are bound.
struct Condition {
  std::string expr;
  std::string op;  // "=", "<>", "LIKE", "BETWEEN", "IS NULL", ...
  std::vector<rtl::Variant> values;
  data::TFieldType type = data::TFieldType::ftString;
};

rtl::Variant ConvertValue(const std::string& raw, const data::TField& f) {
  std::string v = Trim(raw);
  // One pair of enclosing quotes is dropped, so a user may type 'ABC' or ABC.
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
  const data::TFieldType t = f.DataType();
  try {
    if (data::IsIntegerType(t)) return rtl::Variant(rtl::StrToInt64(v));
    if (data::IsFloatType(t)) return rtl::Variant(rtl::StrToFloat(v));
    if (data::IsDateType(t)) {
      rtl::TDateTime d;
      if (rtl::TryStrToDate(v, d) || rtl::TryStrToDateTime(v, d)) return rtl::Variant(d);
      // Goes to the handler just below, which gives the message the value and the field.
      throw rtl::EConvertError(v);
    }
    if (t == data::TFieldType::ftBoolean) return rtl::Variant(rtl::StrToBool(v));
  } catch (const rtl::EConvertError&) {
    throw rtl::EConvertError("'" + v + "' no es un valor válido para el campo " + f.DisplayLabel() +
                             " (" + f.FieldName + ")");
  }
  return rtl::Variant(v);
}

Condition ParseCondition(const std::string& text, const data::TField& f, const std::string& expr) {
  Condition c;
  c.expr = expr;
  c.type = f.DataType();
  std::string t = Trim(text);
  const std::string up = rtl::UpperCase(t);
  // The NULL words are tested on the whole text before the operators; otherwise "<> NULL" would
  // become a comparison with the text NULL. Quoted as 'NULL', the word is an ordinary value.
  if (up == "NULL" || up == "NULO") {
    c.op = "IS NULL";
    return c;
  }
  if (up == "NOT NULL" || up == "NO NULO" || up == "<> NULL" || up == "!= NULL") {
    c.op = "IS NOT NULL";
    return c;
  }
  // Two-character operators come first. With "<" ahead of "<=", the text "<=5" would be read as
  // "<" with the value "=5".
  for (const char* op : {"<=", ">=", "<>", "!=", "=", "<", ">"}) {
    const std::string o(op);
    if (t.compare(0, o.size(), o) == 0) {
      c.op = o == "!=" ? "<>" : o;
      // Returns before the range and wildcard steps, so "=PER*" looks for a literal asterisk.
      c.values.push_back(ConvertValue(t.substr(o.size()), f));
      return c;
    }
  }
  // "10..20" becomes BETWEEN with 10 and 20, each converted to the field's type.
  const auto range = t.find("..");
  if (range != std::string::npos) {
    c.op = "BETWEEN";
    c.values.push_back(ConvertValue(t.substr(0, range), f));
    c.values.push_back(ConvertValue(t.substr(range + 2), f));
    return c;
  }
  c.op = "=";
  rtl::Variant v = ConvertValue(t, f);
  // Wildcards apply only to text fields: "PER*" becomes LIKE with "PER%". A text without * or %
  // stays an exact comparison.
  if (data::IsTextType(f.DataType())) {
    std::string s = v.AsString();
    if (s.find('*') != std::string::npos || s.find('%') != std::string::npos) {
      std::replace(s.begin(), s.end(), '*', '%');
      c.op = "LIKE";
      v = rtl::Variant(s);
    }
  }
  c.values.push_back(v);
  return c;
}

// Sets the parameter through the setter of the field's type, so numbers and dates are compared as
// such and not as text. ftDate is tested ahead of the general date check to be bound without a
// time.
void BindTyped(data::TParam& p, const rtl::Variant& v, data::TFieldType t) {
  if (data::IsIntegerType(t))
    p.SetAsLargeInt(v.AsInt64());
  else if (data::IsFloatType(t))
    p.SetAsFloat(v.AsDouble());
  else if (t == data::TFieldType::ftDate)
    p.SetAsDate(v.AsDateTime());
  else if (data::IsDateType(t))
    p.SetAsDateTime(v.AsDateTime());
  else if (t == data::TFieldType::ftBoolean)
    p.SetAsBoolean(v.AsBoolean());
  else
    p.SetAsString(v.AsString());
}

// The dialog: one labelled edit per field, in a scrolling area above the buttons, so that a
// dataset of many fields still leaves Aceptar and Cancelar on the screen.
class TFrmVSDBQbe : public vcl::TForm {
 public:
  // Fields shown at once; the rest are reached by scrolling.
  static constexpr int kVisibleFields = 16;
  // Distance between rows: the edits are 21 high, which leaves a gap of 5.
  static constexpr int kRow = 26;

  TFrmVSDBQbe(const std::string& caption, const std::vector<data::TField*>& fields,
              const std::map<std::string, std::string>& previous)
      : vcl::TForm(nullptr) {
    SetName("FrmVSDBQbe");
    SetCaption(caption);
    BorderStyle = vcl::TFormBorderStyle::bsDialog;
    Position = vcl::TPosition::poScreenCenter;
    auto* botones = new vcl::TPanel(this);
    botones->SetName("PnlBotones");
    botones->BevelOuter = vcl::TBevelCut::bvNone;
    botones->SetCaption("");
    botones->SetParent(this);
    botones->SetAlign(vcl::TAlign::alBottom);
    botones->SetHeight(41);
    auto* campos = new vcl::TScrollBox(this);
    campos->SetName("ScbCampos");
    campos->SetParent(this);
    campos->SetAlign(vcl::TAlign::alClient);
    int y = 8;
    for (data::TField* f : fields) {
      auto* lbl = new vcl::TLabel(this);
      lbl->SetName("Lbl" + f->FieldName);
      lbl->SetCaption(f->DisplayLabel());
      lbl->SetParent(campos);
      lbl->SetBounds(8, y + 3, 150, 13);
      auto* edt = new vcl::TEdit(this);
      edt->SetName("Edt" + f->FieldName);
      edt->SetParent(campos);
      edt->SetBounds(164, y, 220, 21);
      // The keys are in capitals because Ejecutar and AplicarCondiciones store them so; a field
      // that was filled before gets its old text back.
      auto it = previous.find(rtl::UpperCase(f->FieldName));
      if (it != previous.end()) edt->SetText(it->second);
      // Keeps the field name next to its edit, so the caller can read the texts after the dialog
      // closes without using the field objects.
      edits.emplace_back(f->FieldName, edt);
      y += kRow;
    }
    auto* ok = new vcl::TBitBtn(this);
    ok->SetName("BtnAceptar");
    ok->SetCaption("&Aceptar");
    ok->SetKind(vcl::TBitBtnKind::bkOK);
    ok->SetParent(botones);
    ok->SetBounds(224, 8, 75, 25);
    auto* cancel = new vcl::TBitBtn(this);
    cancel->SetName("BtnCancelar");
    cancel->SetCaption("&Cancelar");
    cancel->SetKind(vcl::TBitBtnKind::bkCancel);
    cancel->SetParent(botones);
    cancel->SetBounds(309, 8, 75, 25);
    // Room on the right for the scroll bar when the fields do not all fit.
    const bool scrolls = static_cast<int>(fields.size()) > kVisibleFields;
    SetClientWidth(392 + (scrolls ? 20 : 0));
    // With 3 fields y ends at 8 + 3 * 26 = 86 and the height is 86 + 4 + 41 = 131. From 16 fields
    // on the first part stays at 424, and the rest is reached by scrolling.
    SetClientHeight(std::min(y, 8 + kVisibleFields * kRow) + 4 + botones->Height());
    // What the user types first is a condition: the buttons come first in the tab order.
    if (!edits.empty()) FocusControl(edits.front().second);
  }
  std::vector<std::pair<std::string, vcl::TEdit*>> edits;
};

}  // namespace

// Maps each result name, in capitals, to the expression behind it, as a WHERE clause cannot rely
// on select aliases. "SELECT A.COD_EMPL, NVL(B.VAL, 0) AS VALOR FROM ..." gives COD_EMPL as
// "A.COD_EMPL" and VALOR as "NVL(B.VAL, 0)". When a name is repeated the first one stays.
std::map<std::string, std::string> SelectListColumns(const std::string& sql) {
  std::map<std::string, std::string> out;
  size_t select = std::string::npos, from = std::string::npos;
  std::vector<size_t> commas;
  ScanTopLevel(sql, [&](size_t i) {
    if (select == std::string::npos) {
      // Set just past the keyword, so the first item starts there and the letters of SELECT itself
      // are ignored.
      if (KeywordAt(sql, i, "SELECT")) select = i + 6;
      return true;
    }
    if (i < select) return true;
    if (sql[i] == ',') commas.push_back(i);
    if (KeywordAt(sql, i, "FROM")) {
      from = i;
      return false;
    }
    return true;
  });
  // Without both keywords the map is empty, and the caller falls back to the plain field names.
  if (select == std::string::npos || from == std::string::npos) return out;
  size_t start = select;
  // FROM acts as the last separator, which closes the final item in the same loop.
  commas.push_back(from);
  for (size_t cut : commas) {
    std::string item = Trim(sql.substr(start, cut - start));
    start = cut + 1;
    const std::string up = rtl::UpperCase(item);
    for (const char* kw : {"DISTINCT ", "ALL "})
      if (up.rfind(kw, 0) == 0) item = Trim(item.substr(std::string(kw).size()));
    if (item.empty()) continue;
    if (item.size() >= 2 && item.compare(item.size() - 2, 2, ".*") == 0) {
      // Keeps the qualifier with its dot, so the caller can build "A." plus the field name for
      // columns the list does not spell out.
      out.emplace("*", item.substr(0, item.size() - 1));  // "A."
      continue;
    }
    // A trailing identifier after a blank is the alias ("expr AS NAME", "expr NAME").
    size_t e = item.size();
    size_t b = e;
    while (b > 0 && IsWordChar(item[b - 1])) --b;
    std::string name = item.substr(b);
    std::string expr = Trim(item.substr(0, b));
    if (!expr.empty() && std::isspace(static_cast<unsigned char>(item[b - 1]))) {
      // For "A.X AS TOTAL" the name is TOTAL and the rest is "A.X AS"; the AS is cut to leave
      // "A.X".
      if (rtl::UpperCase(expr).size() >= 3 &&
          rtl::UpperCase(expr).compare(rtl::UpperCase(expr).size() - 3, 3, " AS") == 0)
        expr = Trim(expr.substr(0, expr.size() - 3));
      out.emplace(rtl::UpperCase(name), expr);
    } else {
      // "A.COD_EMPL" or "COD_EMPL": named by its column.
      out.emplace(rtl::UpperCase(name), item);
    }
  }
  return out;
}

// Finds where a condition can be added: before the first outer ORDER BY, GROUP BY, HAVING or UNION
// after FROM, else at the end of the text. For "SELECT A FROM T ORDER BY A" that is 16, the
// position of ORDER.
size_t ConditionInsertPoint(const std::string& sql) {
  size_t from = std::string::npos, at = std::string::npos;
  ScanTopLevel(sql, [&](size_t i) {
    if (from == std::string::npos) {
      if (KeywordAt(sql, i, "FROM")) from = i;
      return true;
    }
    if (KeywordAt(sql, i, "ORDER", "BY") || KeywordAt(sql, i, "GROUP", "BY") ||
        KeywordAt(sql, i, "HAVING") || KeywordAt(sql, i, "UNION")) {
      at = i;
      return false;
    }
    return true;
  });
  if (at != std::string::npos) return at;
  size_t end = sql.size();
  // Trailing blanks and semicolons stay behind the insertion point, so the clause does not land
  // after the end of the statement.
  while (end > 0 && (std::isspace(static_cast<unsigned char>(sql[end - 1])) || sql[end - 1] == ';'))
    --end;
  return end;
}

TVSDBQbe::TVSDBQbe(rtl::TComponent* owner) : vcl::TButton(owner) {
  SetCaption("&Consultar");
}

TVSDBQbe::~TVSDBQbe() {
  // The dataset may outlive the button and must not keep a pointer to it for its free notice.
  if (dataset_) dataset_->RemoveFreeNotification(this);
}

void TVSDBQbe::SetDataset(data::TDataSet* ds) {
  if (ds == dataset_) return;
  if (dataset_) dataset_->RemoveFreeNotification(this);
  dataset_ = ds;
  if (dataset_) dataset_->FreeNotification(this);
}

void TVSDBQbe::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  vcl::TButton::Notification(component, operation);
  // The dataset is not owned here, so the pointer is dropped when the dataset is freed.
  if (operation == rtl::TOperation::opRemove && component == dataset_) dataset_ = nullptr;
}

// Forgets the conditions, so the next dialog starts with empty edits. The dataset and its command
// text are not touched.
void TVSDBQbe::Inicializar(bool auditoria) {
  auditoria_ = auditoria;
  condiciones_.clear();
  ultima_.clear();
}

SClientDataSet* TVSDBQbe::SqlDataset() const {
  // The cast of a null pointer is null, so a missing dataset and one of another class raise the
  // same error.
  auto* ds = dynamic_cast<SClientDataSet*>(dataset_);
  if (!ds) throw rtl::Exception(Describe() + ": no tiene asignado un conjunto de datos con SQL");
  return ds;
}

void TVSDBQbe::Click() {
  // The inherited click runs first, so what it changes on this component is in effect when the
  // dialog is built.
  vcl::TButton::Click();
  Ejecutar();
}

bool TVSDBQbe::Ejecutar() {
  SClientDataSet* ds = SqlDataset();
  if (!ds->Active()) ds->Open();  // the dialog lists the fields the query gives
  std::vector<data::TField*> fields;
  // Offers only visible fields that hold stored data. Blob fields are left out because their
  // content cannot be compared with a typed value.
  for (data::TField* f : ds->Fields().Items())
    if (f->Visible && f->FieldKind == data::TFieldKind::fkData && !f->IsBlob()) fields.push_back(f);
  if (fields.empty())
    throw rtl::Exception(ds->Describe() + ": no hay campos para la consulta por ejemplo");
  TFrmVSDBQbe dlg(Titulo, fields, condiciones_);
  // Cancelling returns before anything is stored, so the earlier conditions and the dataset's text
  // remain.
  if (dlg.ShowModal() != vcl::mrOk) return false;
  std::map<std::string, std::string> written;
  for (const auto& [name, edt] : dlg.edits) written[rtl::UpperCase(name)] = edt->Text();
  AplicarCondiciones(written);
  return true;
}

void TVSDBQbe::AplicarCondiciones(const std::map<std::string, std::string>& condiciones) {
  SClientDataSet* ds = SqlDataset();
  if (!ds->Active()) ds->Open();  // the fields give the conditions their types
  const std::string sql = ds->CommandText();
  const auto columns = SelectListColumns(sql);
  // Looks for the field's own expression, then a qualified star such as "A." plus the name, and at
  // last the bare name.
  auto columnOf = [&](const std::string& field) {
    auto it = columns.find(rtl::UpperCase(field));
    if (it != columns.end()) return it->second;
    auto star = columns.find("*");
    return star != columns.end() ? star->second + field : field;
  };

  // Every condition checked before anything changes: a bad value leaves the dataset as it was.
  std::vector<Condition> conds;
  if (!Trim(empresa_).empty()) {
    int64_t code = 0;
    const std::string t = Trim(empresa_);
    size_t n = 0;
    // Takes only the leading number, with an optional minus sign, so a selector text such as "12 -
    // NOMBRE" gives 12.
    while (n < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[n])) || (n == 0 && t[n] == '-')))
      ++n;
    if (!rtl::TryStrToInt64(t.substr(0, n), code))
      throw rtl::EConvertError("'" + empresa_ + "' no es una empresa válida");
    Condition c;
    c.expr = columnOf(CampoEmpresa);
    c.op = "=";
    c.values.push_back(rtl::Variant(static_cast<int16_t>(code)));
    c.type = data::TFieldType::ftSmallint;
    conds.push_back(c);
  }
  std::map<std::string, std::string> kept;
  for (const auto& [name, text] : condiciones) {
    // Blank texts are kept for the dialog but add no condition.
    kept[rtl::UpperCase(name)] = text;
    if (Trim(text).empty()) continue;
    const data::TField& f = ds->FieldByName(name);
    conds.push_back(ParseCondition(text, f, columnOf(f.FieldName)));
  }
  // Reached only when each text has been parsed, so a bad value keeps the previous conditions for
  // the next dialog.
  condiciones_ = kept;

  // Parameter names that the text does not use yet.
  std::set<std::string> used;
  for (const auto& n : data::ParamNamesOf(sql)) used.insert(rtl::UpperCase(n));
  int next = 1;
  auto newName = [&]() {
    std::string n;
    // If the text already uses QBE_1, the first new name is QBE_2. Each name handed out is added
    // to the set as well.
    do n = "QBE_" + std::to_string(next++);
    while (used.count(n));
    used.insert(n);
    return n;
  };
  std::string clause;
  std::vector<std::tuple<std::string, rtl::Variant, data::TFieldType>> binds;
  for (const Condition& c : conds) {
    std::string part = c.expr + " " + c.op;
    if (c.op == "BETWEEN") {
      // The lower bound takes the first name, in the same order as the values.
      const std::string a = newName(), b = newName();
      part += " :" + a + " AND :" + b;
      binds.emplace_back(a, c.values[0], c.type);
      binds.emplace_back(b, c.values[1], c.type);
    } else if (!c.values.empty()) {
      const std::string a = newName();
      part += " :" + a;
      binds.emplace_back(a, c.values[0], c.type);
    }
    clause += (clause.empty() ? "" : " AND ") + part;
  }
  // With no condition the command text is left as it is, and reopening runs it again.
  if (clause.empty()) {
    ultima_.clear();
    ds->Close();
    ds->Open();
    return;
  }
  const size_t at = ConditionInsertPoint(sql);
  std::string text = sql.substr(0, at);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  // A nonzero Tag joins the clause with AND, for a statement that already has its WHERE; zero
  // starts one. The line breaks keep the clause apart from the text on both sides.
  text += std::string("\n") + (Tag != 0 ? "AND " : "WHERE ") + clause + "\n" + sql.substr(at);
  ultima_ = (Tag != 0 ? "AND " : "WHERE ") + clause;

  // Values already bound to the text's own parameters survive the rebuilt list.
  const data::TParams old = ds->Params();
  ds->Close();
  ds->SetCommandText(text);
  for (size_t i = 0; i < old.Count(); ++i)
    if (data::TParam* p = ds->Params().FindParam(old[i].Name)) {
      p->DataType = old[i].DataType;
      p->SetValue(old[i].Value());
    }
  // Must follow SetCommandText, since the new names exist only once the text has been parsed, and
  // come before Open, which runs the query.
  for (const auto& [name, value, type] : binds)
    BindTyped(ds->Params().ParamByName(name), value, type);
  ds->Open();
}

void TVSDBQbe::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  vcl::TButton::ReadProperties(props, loader);
  CampoEmpresa = props.String("CampoEmpresa", CampoEmpresa);
  Titulo = props.String("Titulo", Titulo);
  loader.Reference(props, "DataSet", [this](rtl::TComponent* c) {
    // Any dataset is accepted here; the need for one with SQL is checked by SqlDataset when the
    // button is used.
    auto* ds = dynamic_cast<data::TDataSet*>(c);
    if (!ds) throw rtl::EParserError(c->Describe() + " no es un conjunto de datos");
    SetDataset(ds);
  });
}

}  // namespace hostpkg
