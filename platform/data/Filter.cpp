/*
 * Turns a filter expression written as text into a test that can be run on records. Parser reads
 * the text token by token into a tree of Node; Binder then resolves field names to slots, checks
 * that the compared types fit, and builds a second tree of Eval objects in which constants are
 * already converted. TBoundFilter::Evaluate only walks that second tree, so name lookups, date
 * parsing and type checks are done once, at binding. Logic is two-valued: apart from the null
 * tests, a comparison involving a null field is false, and NOT turns that into true.
 */
#include "platform/data/Filter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace data {

namespace filter_detail {

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

// One struct serves every kind of node, and kind decides which members count. And and Or hold two
// or more kids, Not and IsNull one, Cmp exactly two in written order, Operand none.
struct Node {
  enum class Kind { And, Or, Not, Cmp, IsNull, Operand } kind;
  // Cmp
  CmpOp op = CmpOp::Eq;
  // IsNull
  bool negate = false;
  std::vector<std::unique_ptr<Node>> kids;
  // Operand
  enum class Operand { Field, Number, Text, Bool, Null } operand = Operand::Null;
  std::string name;  // field name or text
  double number = 0.0;
  bool boolean = false;
  size_t pos = 0;
};

namespace {

// Each pair of parentheses passes through four parse functions and so costs four levels, while
// each NOT costs one. 49 nested pairs around a comparison still parse; the 50th exceeds the limit.
// The cap bounds the recursion here and in the walks over the finished tree.
constexpr int kMaxDepth = 200;

enum class Tok { End, LParen, RParen, Op, Ident, Bracketed, Number, Text, Minus };

struct Token {
  Tok kind = Tok::End;
  std::string text;
  CmpOp op = CmpOp::Eq;
  double number = 0.0;
  size_t pos = 0;
};

using rtl::SameText;

// Recursive descent with one token of lookahead in tok_. Each parse function starts with tok_ on
// its first token and leaves it on the first token it did not consume. OR binds loosest, then AND,
// then NOT, so A = 1 OR B = 2 AND C = 3 becomes Or(A = 1, And(B = 2, C = 3)). s_ is a view, so the
// text must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) { Advance(); }

  std::unique_ptr<Node> ParseAll() {
    // Empty or blank text is no error: the null tree stands for no filter.
    if (tok_.kind == Tok::End) return nullptr;
    auto n = ParseOr(0);
    // Catches leftovers such as the second operator in A = 1 = 2, which no parse function
    // consumes.
    if (tok_.kind != Tok::End) Fail("se esperaba el fin de la expresión", tok_.pos);
    return n;
  }

 private:
  [[noreturn]] void Fail(const std::string& why, size_t pos) const {
    throw EFilterError("Expresión de filtro no válida: " + why + " (posición " +
                       std::to_string(pos + 1) + ") en \"" + std::string(s_) + "\"");
  }

  // Skips blanks and replaces tok_ with the token at i_, leaving i_ just past it. At the end of
  // the text the fresh Token keeps its default kind End, and further calls give End again.
  void Advance() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    tok_ = Token{};
    tok_.pos = i_;
    if (i_ >= s_.size()) return;
    const char c = s_[i_];
    if (c == '(') {
      tok_.kind = Tok::LParen;
      ++i_;
    } else if (c == ')') {
      tok_.kind = Tok::RParen;
      ++i_;
    } else if (c == '=') {
      tok_.kind = Tok::Op;
      tok_.op = CmpOp::Eq;
      ++i_;
    } else if (c == '<' || c == '>' || c == '!') {
      tok_.kind = Tok::Op;
      const char d = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
      if (c == '<' && d == '>') {
        tok_.op = CmpOp::Ne;
        i_ += 2;
      } else if (c == '!' && d == '=') {
        tok_.op = CmpOp::Ne;
        i_ += 2;
      } else if (c == '!') {
        Fail("carácter inesperado '!'", i_);
      } else if (d == '=') {
        tok_.op = c == '<' ? CmpOp::Le : CmpOp::Ge;
        i_ += 2;
      } else {
        tok_.op = c == '<' ? CmpOp::Lt : CmpOp::Gt;
        ++i_;
      }
    } else if (c == '\'' || c == '"') {
      tok_.kind = Tok::Text;
      size_t j = i_ + 1;
      // A doubled quote stands for one quote character: 'O''Brien' gives O'Brien. The other kind
      // of quote needs no doubling, and the text may be empty.
      for (;;) {
        if (j >= s_.size()) Fail("texto sin cerrar", i_);
        if (s_[j] == c) {
          if (j + 1 < s_.size() && s_[j + 1] == c) {
            tok_.text += c;
            j += 2;
            continue;
          }
          break;
        }
        tok_.text += s_[j++];
      }
      i_ = j + 1;
    } else if (c == '[') {
      tok_.kind = Tok::Bracketed;
      // Everything up to the next ] is the name, blanks and keywords included, so [NULL] or [Order
      // Date] names a field.
      const size_t close = s_.find(']', i_ + 1);
      if (close == std::string_view::npos) Fail("nombre de campo sin cerrar", i_);
      tok_.text = std::string(s_.substr(i_ + 1, close - i_ - 1));
      if (tok_.text.empty()) Fail("nombre de campo vacío", i_);
      i_ = close + 1;
    } else if (c == '-') {
      tok_.kind = Tok::Minus;
      ++i_;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i_ + 1 < s_.size() &&
                std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
      tok_.kind = Tok::Number;
      size_t j = i_;
      // Takes digits and dots greedily and leaves the judgement to from_chars: for 1.2.3 it stops
      // after 1.2, short of the end, and the number is refused.
      while (j < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[j])) || s_[j] == '.'))
        ++j;
      // The exponent is taken only if a digit follows, as in 2e3 or 2e-3. In 2e or 2ex the e stays
      // behind and the letter check below reports it.
      if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
        size_t k = j + 1;
        if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
        if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
          j = k;
          while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        }
      }
      const std::string_view num = s_.substr(i_, j - i_);
      double v = 0.0;
      // from_chars ignores the locale, so the decimal separator in an expression is the dot under
      // any regional settings.
      auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
      if (ec != std::errc() || p != num.data() + num.size() || !std::isfinite(v))
        Fail("número mal escrito '" + std::string(num) + "'", i_);
      tok_.number = v;
      i_ = j;
      if (i_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
        Fail("número mal escrito", tok_.pos);
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
      tok_.kind = Tok::Ident;
      size_t j = i_;
      while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_' ||
                               s_[j] == '.' || static_cast<unsigned char>(s_[j]) >= 0x80))
        ++j;
      tok_.text = std::string(s_.substr(i_, j - i_));
      i_ = j;
    } else {
      Fail(std::string("carácter inesperado '") + c + "'", i_);
    }
  }

  bool IsKeyword(const char* kw) const {
    return tok_.kind == Tok::Ident && SameText(tok_.text, kw);
  }

  void CheckDepth(int depth) const {
    if (depth > kMaxDepth) Fail("expresión demasiado anidada", tok_.pos);
  }

  // A single alternative is returned as it is; an Or node appears only when there is an OR. Its
  // kids form a flat list, not nested pairs, which keeps long lists shallow and lets
  // Binder::AsKeySet look at all alternatives together.
  std::unique_ptr<Node> ParseOr(int depth) {
    CheckDepth(depth);
    auto left = ParseAnd(depth + 1);
    if (!IsKeyword("OR")) return left;
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Or;
    n->pos = left->pos;
    n->kids.push_back(std::move(left));
    while (IsKeyword("OR")) {
      Advance();
      n->kids.push_back(ParseAnd(depth + 1));
    }
    return n;
  }

  std::unique_ptr<Node> ParseAnd(int depth) {
    CheckDepth(depth);
    auto left = ParseUnary(depth + 1);
    if (!IsKeyword("AND")) return left;
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::And;
    n->pos = left->pos;
    n->kids.push_back(std::move(left));
    while (IsKeyword("AND")) {
      Advance();
      n->kids.push_back(ParseUnary(depth + 1));
    }
    return n;
  }

  // NOT takes a whole comparison, so NOT A = 1 negates the result of A = 1. It recurses into
  // itself, which allows NOT NOT A = 1.
  std::unique_ptr<Node> ParseUnary(int depth) {
    CheckDepth(depth);
    if (IsKeyword("NOT")) {
      auto n = std::make_unique<Node>();
      n->kind = Node::Kind::Not;
      n->pos = tok_.pos;
      Advance();
      n->kids.push_back(ParseUnary(depth + 1));
      return n;
    }
    return ParsePrimary(depth + 1);
  }

  // Parentheses group conditions, not values: after the closing one no comparison is looked for,
  // so (A) = 1 fails at the equals sign. A lone operand is returned unjudged, because only Binder
  // learns whether the field is boolean.
  std::unique_ptr<Node> ParsePrimary(int depth) {
    CheckDepth(depth);
    if (tok_.kind == Tok::LParen) {
      Advance();
      auto n = ParseOr(depth + 1);
      if (tok_.kind != Tok::RParen) Fail("se esperaba ')'", tok_.pos);
      Advance();
      return n;
    }
    auto left = ParseOperand();
    if (IsKeyword("IS")) {
      auto n = std::make_unique<Node>();
      n->kind = Node::Kind::IsNull;
      n->pos = left->pos;
      Advance();
      if (IsKeyword("NOT")) {
        n->negate = true;
        Advance();
      }
      if (!IsKeyword("NULL")) Fail("se esperaba NULL", tok_.pos);
      Advance();
      n->kids.push_back(std::move(left));
      return n;
    }
    if (tok_.kind != Tok::Op) return left;
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Cmp;
    n->op = tok_.op;
    n->pos = tok_.pos;
    Advance();
    n->kids.push_back(std::move(left));
    n->kids.push_back(ParseOperand());
    return n;
  }

  std::unique_ptr<Node> ParseOperand() {
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Operand;
    n->pos = tok_.pos;
    switch (tok_.kind) {
      case Tok::Minus:
        Advance();
        if (tok_.kind != Tok::Number) Fail("se esperaba un número después de '-'", tok_.pos);
        n->operand = Node::Operand::Number;
        n->number = -tok_.number;
        break;
      case Tok::Number:
        n->operand = Node::Operand::Number;
        n->number = tok_.number;
        break;
      case Tok::Text:
        n->operand = Node::Operand::Text;
        n->name = tok_.text;
        break;
      case Tok::Bracketed:
        n->operand = Node::Operand::Field;
        n->name = tok_.text;
        break;
      case Tok::Ident:
        if (SameText(tok_.text, "NULL")) {
          n->operand = Node::Operand::Null;
        } else if (SameText(tok_.text, "TRUE") || SameText(tok_.text, "FALSE")) {
          n->operand = Node::Operand::Bool;
          n->boolean = SameText(tok_.text, "TRUE");
        } else if (SameText(tok_.text, "AND") || SameText(tok_.text, "OR") ||
                   SameText(tok_.text, "NOT") || SameText(tok_.text, "IS")) {
          Fail("se esperaba un campo o un valor en lugar de " + tok_.text, tok_.pos);
        } else {
          n->operand = Node::Operand::Field;
          n->name = tok_.text;
        }
        break;
      case Tok::End:
        Fail("la expresión termina antes de tiempo", tok_.pos);
      default:
        Fail("se esperaba un campo o un valor", tok_.pos);
    }
    Advance();
    return n;
  }

  std::string_view s_;
  size_t i_ = 0;
  Token tok_;
};

// Lists names in the order they are written, repeats included: A = 1 OR A = 2 gives A twice.
void CollectNames(const Node* n, std::vector<std::string>& out) {
  if (!n) return;
  if (n->kind == Node::Kind::Operand && n->operand == Node::Operand::Field) out.push_back(n->name);
  for (const auto& k : n->kids) CollectNames(k.get(), out);
}

}  // namespace

// ------------------------------------------------------------------ evaluation

struct Eval {
  virtual ~Eval() = default;
  // rec is an array indexed by slot and must reach the highest slot the filter uses.
  // Implementations keep no scratch state, so a test leaves the tree unchanged.
  virtual bool Test(const rtl::Variant* rec) const = 0;
};

namespace {

// Doubles follow IEEE rules, so with a NaN only Ne holds. Strings compare by character code, hence
// case-sensitively.
template <class T>
bool Apply(CmpOp op, const T& a, const T& b) {
  switch (op) {
    case CmpOp::Eq:
      return a == b;
    case CmpOp::Ne:
      return a != b;
    case CmpOp::Lt:
      return a < b;
    case CmpOp::Le:
      return a <= b;
    case CmpOp::Gt:
      return a > b;
    case CmpOp::Ge:
      return a >= b;
  }
  return false;
}

// The operator to use once the operands have changed places: 5 < A becomes A > 5. Equal and not
// equal read the same both ways.
CmpOp Mirror(CmpOp op) {
  switch (op) {
    case CmpOp::Lt:
      return CmpOp::Gt;
    case CmpOp::Le:
      return CmpOp::Ge;
    case CmpOp::Gt:
      return CmpOp::Lt;
    case CmpOp::Ge:
      return CmpOp::Le;
    default:
      return op;
  }
}

struct ConstEval : Eval {
  bool v;
  explicit ConstEval(bool b) : v(b) {}
  bool Test(const rtl::Variant*) const override { return v; }
};

struct AndEval : Eval {
  std::vector<std::unique_ptr<Eval>> kids;
  bool Test(const rtl::Variant* rec) const override {
    for (const auto& k : kids)
      if (!k->Test(rec)) return false;
    return true;
  }
};

struct OrEval : Eval {
  std::vector<std::unique_ptr<Eval>> kids;
  bool Test(const rtl::Variant* rec) const override {
    for (const auto& k : kids)
      if (k->Test(rec)) return true;
    return false;
  }
};

struct NotEval : Eval {
  std::unique_ptr<Eval> kid;
  bool Test(const rtl::Variant* rec) const override { return !kid->Test(rec); }
};

struct NullEval : Eval {
  int slot;
  bool negate;
  NullEval(int s, bool n) : slot(s), negate(n) {}
  bool Test(const rtl::Variant* rec) const override { return rec[slot].IsEmptyOrNull() != negate; }
};

// A null field matches neither value of want, so F = FALSE does not select records where F is
// null.
struct BoolFieldEval : Eval {
  int slot;
  bool want;
  BoolFieldEval(int s, bool w) : slot(s), want(w) {}
  bool Test(const rtl::Variant* rec) const override {
    const rtl::Variant& v = rec[slot];
    if (v.IsEmptyOrNull()) return false;
    return v.AsBoolean() == want;
  }
};

struct NumEval : Eval {
  int slot;
  CmpOp op;
  double c;
  NumEval(int s, CmpOp o, double k) : slot(s), op(o), c(k) {}
  bool Test(const rtl::Variant* rec) const override {
    const rtl::Variant& v = rec[slot];
    if (v.IsEmptyOrNull()) return false;
    return Apply(op, v.AsDouble(), c);
  }
};

struct TextEval : Eval {
  int slot;
  CmpOp op;
  std::string c;
  TextEval(int s, CmpOp o, std::string k) : slot(s), op(o), c(std::move(k)) {}
  bool Test(const rtl::Variant* rec) const override {
    const rtl::Variant& v = rec[slot];
    if (v.IsEmptyOrNull()) return false;
    return Apply(op, v.AsString(), c);
  }
};

// A disjunction of conjunctions of "field = constant" over the same fields, such as the list of
// employee-contracts a run keeps: one hash lookup per record instead of a walk of the list.
struct KeySetEval : Eval {
  struct Part {
    int slot;
    bool numeric;
  };
  // The fields in the order in which each key is put together. Test and AsKeySet must append them
  // in this same order with the same two functions, or lookups miss.
  std::vector<Part> parts;
  std::unordered_set<std::string> keys;

  static void AppendNumber(std::string& key, double d) {
    if (d == 0.0) d = 0.0;  // one key for +0 and -0
    char bytes[sizeof d];
    std::memcpy(bytes, &d, sizeof d);
    key.append(bytes, sizeof d);
  }
  static void AppendText(std::string& key, const std::string& t) {
    // The length in front keeps neighbours apart: "ab" then "c" and "a" then "bc" would otherwise
    // give the same bytes. For A = 1 AND B = 'xy' the key has 8 + 4 + 2 = 14 bytes.
    const auto n = static_cast<uint32_t>(t.size());
    char bytes[sizeof n];
    std::memcpy(bytes, &n, sizeof n);
    key.append(bytes, sizeof n);
    key += t;
  }

  bool Test(const rtl::Variant* rec) const override {
    std::string key;
    for (const Part& p : parts) {
      const rtl::Variant& v = rec[p.slot];
      // One null field decides for every alternative, since each of them tests all the parts.
      if (v.IsEmptyOrNull()) return false;
      if (p.numeric) {
        const double d = v.AsDouble();
        if (std::isnan(d)) return false;
        AppendNumber(key, d);
      } else {
        AppendText(key, v.AsString());
      }
    }
    return keys.count(key) != 0;
  }
};

struct NumFieldsEval : Eval {
  int a, b;
  CmpOp op;
  NumFieldsEval(int x, int y, CmpOp o) : a(x), b(y), op(o) {}
  bool Test(const rtl::Variant* rec) const override {
    if (rec[a].IsEmptyOrNull() || rec[b].IsEmptyOrNull()) return false;
    return Apply(op, rec[a].AsDouble(), rec[b].AsDouble());
  }
};

struct TextFieldsEval : Eval {
  int a, b;
  CmpOp op;
  TextFieldsEval(int x, int y, CmpOp o) : a(x), b(y), op(o) {}
  bool Test(const rtl::Variant* rec) const override {
    if (rec[a].IsEmptyOrNull() || rec[b].IsEmptyOrNull()) return false;
    return Apply(op, rec[a].AsString(), rec[b].AsString());
  }
};

// Fields of variant kind: the runtime's comparison decides; values that do not compare differ.
struct VariantEval : Eval {
  int slot;
  int other_slot;  // -1: compare with c
  CmpOp op;
  rtl::Variant c;
  VariantEval(int s, int o, CmpOp p, rtl::Variant k) : slot(s), other_slot(o), op(p), c(k) {}
  bool Test(const rtl::Variant* rec) const override {
    const rtl::Variant& a = rec[slot];
    const rtl::Variant& b = other_slot >= 0 ? rec[other_slot] : c;
    if (a.IsEmptyOrNull() || b.IsEmptyOrNull()) return false;
    // The result of Compare is set against 0 just as op would set a against b. If it throws, the
    // values count as different, so only Ne holds.
    try {
      return Apply(op, rtl::Variant::Compare(a, b), 0);
    } catch (const rtl::Exception&) {
      return op == CmpOp::Ne;
    }
  }
};

enum class Family { Number, Date, Text, Boolean, Variant };

Family FamilyOf(TFieldType t) {
  if (IsDateType(t)) return Family::Date;
  if (IsNumericType(t)) return Family::Number;
  if (t == TFieldType::ftBoolean) return Family::Boolean;
  if (t == TFieldType::ftVariant || t == TFieldType::ftUnknown) return Family::Variant;
  return Family::Text;  // texts, memos and blobs
}

const char* FamilyName(Family f) {
  switch (f) {
    case Family::Number:
      return "numérico";
    case Family::Date:
      return "de fecha";
    case Family::Text:
      return "de texto";
    case Family::Boolean:
      return "lógico";
    case Family::Variant:
      return "variante";
  }
  return "";
}

// Turns a Node tree into an Eval tree; Resolve looks fields up and also records their slots in the
// caller's vector. resolve and slots are held by reference and text as a view, so a Binder is for
// use within the call that makes it.
class Binder {
 public:
  Binder(const FilterFieldResolver& resolve, std::string_view text, std::vector<int>& slots)
      : resolve_(resolve), text_(text), slots_(slots) {}

  std::unique_ptr<Eval> Bind(const Node* n) {
    switch (n->kind) {
      case Node::Kind::And: {
        auto e = std::make_unique<AndEval>();
        for (const auto& k : n->kids) e->kids.push_back(Bind(k.get()));
        return e;
      }
      case Node::Kind::Or: {
        auto e = std::make_unique<OrEval>();
        for (const auto& k : n->kids) e->kids.push_back(Bind(k.get()));
        if (auto set = AsKeySet(*e)) return set;
        return e;
      }
      case Node::Kind::Not: {
        auto e = std::make_unique<NotEval>();
        e->kid = Bind(n->kids[0].get());
        return e;
      }
      case Node::Kind::IsNull: {
        const Node* o = n->kids[0].get();
        if (o->operand == Node::Operand::Field)
          return std::make_unique<NullEval>(Resolve(*o).Slot, n->negate);
        // A constant's null test is settled now: 5 IS NULL is false, while 5 IS NOT NULL and NULL
        // IS NULL are true.
        return std::make_unique<ConstEval>((o->operand == Node::Operand::Null) != n->negate);
      }
      case Node::Kind::Operand: {
        if (n->operand == Node::Operand::Bool) return std::make_unique<ConstEval>(n->boolean);
        if (n->operand == Node::Operand::Field) {
          // A bare boolean field counts as a condition and means that the field is true. A lone
          // field of another type is refused below.
          FilterField f = Resolve(*n);
          if (f.Type == TFieldType::ftBoolean) return std::make_unique<BoolFieldEval>(f.Slot, true);
        }
        Fail("se esperaba una condición", n->pos);
      }
      case Node::Kind::Cmp:
        return BindCmp(n);
    }
    Fail("nodo desconocido", n->pos);
  }

 private:
  [[noreturn]] void Fail(const std::string& why, size_t pos) const {
    throw EFilterError("Expresión de filtro no válida: " + why + " (posición " +
                       std::to_string(pos + 1) + ") en \"" + std::string(text_) + "\"");
  }

  FilterField Resolve(const Node& n) {
    auto f = resolve_(n.name);
    if (!f) Fail("campo '" + n.name + "' no encontrado", n.pos);
    if (std::find(slots_.begin(), slots_.end(), f->Slot) == slots_.end()) slots_.push_back(f->Slot);
    return *f;
  }

  double DateOfText(const Node& n) {
    rtl::TDateTime d;
    if (rtl::TryStrToDateTime(n.name, d)) return d.Val;
    // ISO form, whatever the regional settings: yyyy-mm-dd[ hh:nn[:ss]]
    int y = 0, m = 0, day = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const int got =
        std::sscanf(n.name.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &m, &day, &h, &mi, &s, &tail);
    rtl::TDateTime date, time;
    // sscanf counts converted items: 3 for a date alone, 5 with hours and minutes, 6 with seconds.
    // A 7 means tail caught a character after the seconds, which is refused. Parts not read keep
    // their zeros, so a date alone means midnight.
    if (got >= 3 && got <= 6 && rtl::TryEncodeDate(y, m, day, date) &&
        rtl::TryEncodeTime(h, mi, s, 0, time))
      return date.Val + time.Val;
    Fail("'" + n.name + "' no es una fecha válida", n.pos);
  }

  // Works by elimination: operands are swapped so that a field, if there is one, is in a; then
  // null tests and pairs of constants are dealt with, and what remains has a field on the left.
  // The order matters, as the later steps rely on b not being Null.
  std::unique_ptr<Eval> BindCmp(const Node* n) {
    const Node* a = n->kids[0].get();
    const Node* b = n->kids[1].get();
    CmpOp op = n->op;
    const bool aField = a->operand == Node::Operand::Field;
    const bool bField = b->operand == Node::Operand::Field;
    if (!aField && bField) {
      std::swap(a, b);
      op = Mirror(op);
    }
    // Null tests written as comparisons.
    if (b->operand == Node::Operand::Null || a->operand == Node::Operand::Null) {
      const Node* other = a->operand == Node::Operand::Null ? b : a;
      // NULL has no order, so the result is false whatever the other side holds.
      if (op != CmpOp::Eq && op != CmpOp::Ne) return std::make_unique<ConstEval>(false);
      const bool wantNull = op == CmpOp::Eq;
      if (other->operand == Node::Operand::Field)
        return std::make_unique<NullEval>(Resolve(*other).Slot, !wantNull);
      // Two NULLs count as equal here: NULL = NULL is true, 5 = NULL is false and 5 <> NULL is
      // true.
      return std::make_unique<ConstEval>((other->operand == Node::Operand::Null) == wantNull);
    }
    if (a->operand != Node::Operand::Field)
      return std::make_unique<ConstEval>(FoldConsts(*a, *b, op, n->pos));

    const FilterField fa = Resolve(*a);
    const Family famA = FamilyOf(fa.Type);
    if (b->operand == Node::Operand::Field) {
      const FilterField fb = Resolve(*b);
      const Family famB = FamilyOf(fb.Type);
      if (famA == Family::Variant || famB == Family::Variant)
        return std::make_unique<VariantEval>(fa.Slot, fb.Slot, op, rtl::Variant());
      const bool numA = famA == Family::Number || famA == Family::Date;
      const bool numB = famB == Family::Number || famB == Family::Date;
      if (numA && numB) return std::make_unique<NumFieldsEval>(fa.Slot, fb.Slot, op);
      if (famA == Family::Text && famB == Family::Text)
        return std::make_unique<TextFieldsEval>(fa.Slot, fb.Slot, op);
      if (famA == Family::Boolean && famB == Family::Boolean)
        return std::make_unique<NumFieldsEval>(fa.Slot, fb.Slot, op);
      Fail(std::string("tipos incompatibles: campo '") + a->name + "' " + FamilyName(famA) +
               " y campo '" + b->name + "' " + FamilyName(famB),
           n->pos);
    }
    switch (famA) {
      case Family::Variant: {
        rtl::Variant c;
        if (b->operand == Node::Operand::Number)
          c = rtl::Variant(b->number);
        else if (b->operand == Node::Operand::Text)
          c = rtl::Variant(b->name);
        else
          c = rtl::Variant(b->boolean);
        return std::make_unique<VariantEval>(fa.Slot, -1, op, c);
      }
      case Family::Number:
        if (b->operand == Node::Operand::Number) return Equality(fa, op, true, b->number, {});
        if (b->operand == Node::Operand::Text) {
          double v = 0;
          if (rtl::TryStrToFloat(b->name, v)) return Equality(fa, op, true, v, {});
          Fail("el campo '" + a->name + "' es numérico y '" + b->name + "' no es un número",
               b->pos);
        }
        break;
      case Family::Date:
        if (b->operand == Node::Operand::Number) return Equality(fa, op, true, b->number, {});
        if (b->operand == Node::Operand::Text) return Equality(fa, op, true, DateOfText(*b), {});
        break;
      case Family::Text:
        // Numeric fields accept a quoted number, but there is no conversion the other way: a text
        // field against an unquoted number ends in the type error below.
        if (b->operand == Node::Operand::Text) return Equality(fa, op, false, 0, b->name);
        break;
      case Family::Boolean:
        // The operator folds into the wanted value: F <> TRUE compares true with false, so want
        // becomes false. Ordering operators fall through to the type error.
        if (b->operand == Node::Operand::Bool && (op == CmpOp::Eq || op == CmpOp::Ne))
          return std::make_unique<BoolFieldEval>(fa.Slot, b->boolean == (op == CmpOp::Eq));
        break;
    }
    Fail(std::string("tipos incompatibles: el campo '") + a->name + "' es " + FamilyName(famA),
         b->pos);
  }

  // Each alternative an equality or a conjunction of equalities, all on the same fields in the
  // same order: worth a hash set from a handful of alternatives on.
  static std::unique_ptr<Eval> AsKeySet(const OrEval& e) {
    constexpr size_t kMinAlternatives = 4;
    if (e.kids.size() < kMinAlternatives) return nullptr;
    auto set = std::make_unique<KeySetEval>();
    for (size_t i = 0; i < e.kids.size(); ++i) {
      std::vector<const Eval*> terms;
      if (auto* a = dynamic_cast<const AndEval*>(e.kids[i].get())) {
        for (const auto& t : a->kids) terms.push_back(t.get());
      } else {
        terms.push_back(e.kids[i].get());
      }
      if (i == 0) {
        // The first alternative fixes the fields, their order and their types, and the later ones
        // have to match it term by term. Operators are checked further down, for this alternative
        // too.
        for (const Eval* t : terms) {
          if (auto* n = dynamic_cast<const NumEval*>(t))
            set->parts.push_back({n->slot, true});
          else if (auto* x = dynamic_cast<const TextEval*>(t))
            set->parts.push_back({x->slot, false});
          else
            return nullptr;
        }
      }
      if (terms.size() != set->parts.size()) return nullptr;
      std::string key;
      for (size_t k = 0; k < terms.size(); ++k) {
        const KeySetEval::Part& p = set->parts[k];
        if (p.numeric) {
          auto* n = dynamic_cast<const NumEval*>(terms[k]);
          // The key can stand in for NumEval only where equal values mean equal bytes, which rules
          // out other operators and NaN.
          if (!n || n->op != CmpOp::Eq || n->slot != p.slot || std::isnan(n->c)) return nullptr;
          KeySetEval::AppendNumber(key, n->c);
        } else {
          auto* x = dynamic_cast<const TextEval*>(terms[k]);
          if (!x || x->op != CmpOp::Eq || x->slot != p.slot) return nullptr;
          KeySetEval::AppendText(key, x->c);
        }
      }
      // Repeated alternatives collapse into one key.
      set->keys.insert(std::move(key));
    }
    return set;
  }

  // Builds the test for any operator, not just equality; only the argument that numeric selects is
  // used.
  std::unique_ptr<Eval> Equality(const FilterField& f, CmpOp op, bool numeric, double number,
                                 std::string text) {
    if (numeric) return std::make_unique<NumEval>(f.Slot, op, number);
    return std::make_unique<TextEval>(f.Slot, op, std::move(text));
  }

  bool FoldConsts(const Node& a, const Node& b, CmpOp op, size_t pos) {
    if (a.operand == Node::Operand::Number && b.operand == Node::Operand::Number)
      return Apply(op, a.number, b.number);
    if (a.operand == Node::Operand::Text && b.operand == Node::Operand::Text)
      return Apply(op, a.name, b.name);
    if (a.operand == Node::Operand::Bool && b.operand == Node::Operand::Bool)
      return Apply(op, a.boolean, b.boolean);
    Fail("tipos incompatibles entre dos constantes", pos);
  }

  const FilterFieldResolver& resolve_;
  std::string_view text_;
  std::vector<int>& slots_;
};

// Gathers equalities that a record must satisfy to pass. It goes down through ANDs only: in A = 1
// AND (B = 2 OR B = 3) just A = 1 is certain. OrEval, KeySetEval and NotEval therefore add
// nothing.
void CollectEqualities(const Eval* e, std::vector<TBoundFilter::EqualityTerm>& out) {
  if (auto* a = dynamic_cast<const AndEval*>(e)) {
    for (const auto& k : a->kids) CollectEqualities(k.get(), out);
  } else if (auto* n = dynamic_cast<const NumEval*>(e)) {
    if (n->op == CmpOp::Eq) out.push_back({n->slot, true, n->c, {}});
  } else if (auto* t = dynamic_cast<const TextEval*>(e)) {
    if (t->op == CmpOp::Eq) out.push_back({t->slot, false, 0.0, t->c});
  }
}

}  // namespace
}  // namespace filter_detail

using filter_detail::Node;

// The counterpart of the quote handling in Parser::Advance: O'Brien becomes 'O''Brien'. Double
// quotes need no change within single ones.
std::string QuotedFilterText(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

// Only syntax is checked here; unknown fields and type clashes surface when a TBoundFilter is
// made.
TFilterExpression::TFilterExpression(std::string_view text) : text_(text) {
  filter_detail::Parser p(text);
  root_ = p.ParseAll();
}

// Defined in this file because deleting the tree needs Node to be a complete type.
TFilterExpression::~TFilterExpression() = default;

std::vector<std::string> TFilterExpression::FieldNames() const {
  std::vector<std::string> out;
  filter_detail::CollectNames(root_.get(), out);
  return out;
}

// An empty filter becomes a constant true, with no slots and no equality terms, so Evaluate needs
// no null check on root_. Otherwise CollectEqualities has to run after Bind, as it reads the bound
// tree, where constants are already converted and fields are slots.
TBoundFilter::TBoundFilter(const TFilterExpression& expr, const FilterFieldResolver& resolve) {
  if (expr.Empty()) {
    root_ = std::make_unique<filter_detail::ConstEval>(true);
    return;
  }
  filter_detail::Binder b(resolve, expr.Text(), slots_);
  root_ = b.Bind(expr.Root());
  filter_detail::CollectEqualities(root_.get(), equality_terms_);
}

TBoundFilter::~TBoundFilter() = default;

bool TBoundFilter::Evaluate(const rtl::Variant* record) const {
  return root_->Test(record);
}

}  // namespace data
