/*
 * Turns the bracketed expressions of memo texts into trees and computes their values.
 * ParseMemoText cuts a text into literal and bracketed pieces and hands the inside of each bracket
 * to ParseExpression, which runs a one-use recursive-descent Parser whose methods share the
 * position p_. Parsing checks syntax and resolves no names: Evaluate later walks the tree and asks
 * the ExprContext for variables, fields and aggregates. So a malformed expression raises
 * EReportError when parsed, while an unknown function raises it when evaluated.
 */
#include "platform/report/Expr.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/report/Model.h"
#include "platform/rtl/Strings.h"

namespace report {

namespace {

// The cast matters because std::isalpha is undefined for negative char values. Bytes from 0x80 up
// count as letters, so a UTF-8 name such as año stays in one piece.
bool IdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
         (static_cast<unsigned char>(c) >= 0x80);
}
bool IdentChar(char c) {
  return IdentStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '#';
}

// Add, Mul, Unary and Primary each call the next tighter level, which gives the precedence: 2+3*4
// is 2+(3*4). t_ is a view, so the text must outlive the Parser; the nodes hold their own strings
// and can outlive both.
class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  std::unique_ptr<ExprNode> Parse() {
    auto n = Add();
    Skip();
    if (p_ != t_.size()) Fail("sobra '" + std::string(t_.substr(p_)) + "'");
    return n;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) {
    throw EReportError("Expresión no válida '" + std::string(t_) + "': " + why);
  }
  void Skip() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  bool Eat(char c) {
    Skip();
    if (p_ < t_.size() && t_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  std::unique_ptr<ExprNode> Bin(char op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) {
    auto n = std::make_unique<ExprNode>();
    n->kind = ExprNode::Kind::Binary;
    n->op = op;
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
  }
  // Looping instead of recursing on the right makes the operators left-associative: 10-4-3 becomes
  // (10-4)-3 = 3, not 10-(4-3) = 9. Mul has the same shape for * and /.
  std::unique_ptr<ExprNode> Add() {
    auto n = Mul();
    for (;;) {
      if (Eat('+'))
        n = Bin('+', std::move(n), Mul());
      else if (Eat('-'))
        n = Bin('-', std::move(n), Mul());
      else
        return n;
    }
  }
  std::unique_ptr<ExprNode> Mul() {
    auto n = Unary();
    for (;;) {
      if (Eat('*'))
        n = Bin('*', std::move(n), Unary());
      else if (Eat('/'))
        n = Bin('/', std::move(n), Unary());
      else
        return n;
    }
  }
  std::unique_ptr<ExprNode> Unary() {
    if (Eat('-')) {
      auto n = std::make_unique<ExprNode>();
      n->kind = ExprNode::Kind::Unary;
      n->op = '-';
      n->args.push_back(Unary());
      return n;
    }
    return Primary();
  }
  // Expects p_ on the opening quote. A doubled quote stands for one quote character, so 'a''b'
  // yields a'b; reaching the end of the text first fails.
  std::string Quoted(char q) {
    std::string s;
    ++p_;
    for (;;) {
      if (p_ >= t_.size()) Fail("falta la comilla de cierre");
      if (t_[p_] == q) {
        if (p_ + 1 < t_.size() && t_[p_ + 1] == q) {
          s += q;
          p_ += 2;
          continue;
        }
        ++p_;
        return s;
      }
      s += t_[p_++];
    }
  }
  std::string Ident() {
    Skip();
    if (p_ >= t_.size() || !IdentStart(t_[p_])) Fail("se esperaba un nombre");
    const size_t b = p_;
    while (p_ < t_.size() && IdentChar(t_[p_])) ++p_;
    return std::string(t_.substr(b, p_ - b));
  }
  // After "name.": a quoted or plain field name.
  std::unique_ptr<ExprNode> FieldOf(std::string ds) {
    auto n = std::make_unique<ExprNode>();
    n->kind = ExprNode::Kind::Field;
    n->text = std::move(ds);
    Skip();
    if (p_ < t_.size() && t_[p_] == '"')
      n->field = Quoted('"');
    else
      n->field = Ident();
    return n;
  }
  std::unique_ptr<ExprNode> Primary() {
    Skip();
    if (p_ >= t_.size()) Fail("expresión incompleta");
    const char c = t_[p_];
    if (c == '(') {
      ++p_;
      auto n = Add();
      if (!Eat(')')) Fail("falta ')'");
      return n;
    }
    if (c == '\'') {
      auto n = std::make_unique<ExprNode>();
      n->kind = ExprNode::Kind::String;
      n->text = Quoted('\'');
      return n;
    }
    if (c == '<') {  // <DS."field"> or <VAR>
      ++p_;
      const std::string name = Ident();
      std::unique_ptr<ExprNode> n;
      if (Eat('.')) {
        n = FieldOf(name);
      } else {
        n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Variable;
        n->text = name;
      }
      if (!Eat('>')) Fail("falta '>'");
      return n;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      double v = 0;  // "." is the decimal point here whatever the locale
      const char* b = t_.data() + p_;
      // p_ advances by what from_chars consumed, exponent included: 1e3 is 1000. A lone '.' or a
      // value out of range such as 1e999 fails. The node built below keeps its default kind,
      // Number.
      auto r = std::from_chars(b, t_.data() + t_.size(), v);
      if (r.ec != std::errc() || r.ptr == b) Fail("número no válido");
      p_ += static_cast<size_t>(r.ptr - b);
      auto n = std::make_unique<ExprNode>();
      n->number = v;
      return n;
    }
    const std::string name = Ident();
    if (Eat('(')) {
      auto n = std::make_unique<ExprNode>();
      n->kind = ExprNode::Kind::Call;
      // IsAggregate compares with upper-case names, so without this sum(x) would not be
      // recognised.
      n->text = rtl::UpperCase(name);
      if (!Eat(')')) {
        do {
          n->args.push_back(Add());
        } while (Eat(','));
        if (!Eat(')')) Fail("falta ')'");
      }
      return n;
    }
    if (Eat('.')) return FieldOf(name);
    auto n = std::make_unique<ExprNode>();
    n->kind = ExprNode::Kind::Variable;
    n->text = name;
    return n;
  }

  std::string_view t_;
  size_t p_ = 0;
};

double Num(const rtl::Variant& v) {
  if (v.IsEmptyOrNull()) return 0;
  return v.AsDouble();
}

}  // namespace

bool ExprNode::IsAggregate() const {
  return kind == Kind::Call &&
         (text == "SUM" || text == "COUNT" || text == "AVG" || text == "MIN" || text == "MAX");
}

std::unique_ptr<ExprNode> ParseExpression(std::string_view text) {
  return Parser(text).Parse();
}

std::vector<MemoPiece> ParseMemoText(std::string_view text) {
  std::vector<MemoPiece> out;
  std::string lit;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[') {
      lit += text[i++];
      continue;
    }
    // Find the closing bracket outside quotes.
    size_t j = i + 1;
    // Brackets inside quotes don't count, and nested ones are matched by depth. A doubled quote
    // closes and reopens the quoted state, so it needs no special case.
    char quote = 0;
    int depth = 1;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        if (--depth == 0) break;
      }
    }
    if (j >= text.size()) {  // no closing bracket: the rest is text
      lit += text.substr(i);
      break;
    }
    if (!lit.empty()) {
      out.push_back({lit, {}, nullptr});
      lit.clear();
    }
    MemoPiece p;
    // The brackets are left out: for [A+B], i is 0 and j is 4, so this takes 3 characters from
    // position 1. A syntax error in one piece ends the whole function by exception.
    p.source = std::string(text.substr(i + 1, j - i - 1));
    p.expr = ParseExpression(p.source);
    out.push_back(std::move(p));
    i = j + 1;
  }
  if (!lit.empty()) out.push_back({lit, {}, nullptr});
  return out;
}

rtl::Variant Evaluate(const ExprNode& n, ExprContext& ctx) {
  switch (n.kind) {
    case ExprNode::Kind::Number:
      return rtl::Variant(n.number);
    case ExprNode::Kind::String:
      return rtl::Variant(n.text);
    case ExprNode::Kind::Variable:
      return ctx.Variable(n.text);
    case ExprNode::Kind::Field:
      return ctx.Field(n.text, n.field);
    case ExprNode::Kind::Call:
      // The context receives the arguments as trees, not as computed values.
      if (n.IsAggregate()) return ctx.Aggregate(n);
      throw EReportError("Función desconocida '" + n.text + "'");
    case ExprNode::Kind::Unary:
      return rtl::Variant(-Num(Evaluate(*n.args[0], ctx)));
    case ExprNode::Kind::Binary: {
      const rtl::Variant a = Evaluate(*n.args[0], ctx);
      const rtl::Variant b = Evaluate(*n.args[1], ctx);
      // A string on either side makes + join texts, unless both sides pass IsNumeric; then they
      // are added as numbers.
      if (n.op == '+' && (a.IsString() || b.IsString()) && !(a.IsNumeric() && b.IsNumeric()))
        return rtl::Variant(a.ToStringOr() + b.ToStringOr());
      const double x = Num(a), y = Num(b);
      switch (n.op) {
        case '+':
          return rtl::Variant(x + y);
        case '-':
          return rtl::Variant(x - y);
        case '*':
          return rtl::Variant(x * y);
        // The parser gives Binary nodes no operator but + - * /, so this is division. Num turns an
        // empty or null divisor into 0, which therefore raises too instead of giving infinity.
        default:
          if (y == 0) throw rtl::EZeroDivide("División por cero en una expresión del reporte");
          return rtl::Variant(x / y);
      }
    }
  }
  return rtl::Variant();
}

}  // namespace report
