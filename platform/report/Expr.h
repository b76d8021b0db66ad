// The expression language of memo texts (internal to the engine): parsing into a tree and
// evaluating it against the engine's variables, fields and aggregates.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"

namespace report {

struct ExprNode {
  enum class Kind { Number, String, Variable, Field, Call, Unary, Binary } kind = Kind::Number;
  double number = 0;
  std::string text;   // string literal, variable or function name, dataset name
  std::string field;  // field name
  char op = 0;
  std::vector<std::unique_ptr<ExprNode>> args;
  bool IsAggregate() const;
};

// Raises EReportError "Expresión no válida '<text>': <why>".
std::unique_ptr<ExprNode> ParseExpression(std::string_view text);

// A memo text split into literal pieces and [expressions].
struct MemoPiece {
  std::string literal;
  std::string source;  // the expression's text
  std::unique_ptr<ExprNode> expr;
};
std::vector<MemoPiece> ParseMemoText(std::string_view text);

class ExprContext {
 public:
  virtual ~ExprContext() = default;
  virtual rtl::Variant Variable(const std::string& name) = 0;
  virtual rtl::Variant Field(const std::string& dataset, const std::string& field) = 0;
  virtual rtl::Variant Aggregate(const ExprNode& call) = 0;
};

rtl::Variant Evaluate(const ExprNode& node, ExprContext& ctx);

// Visits every aggregate call of a tree.
template <class F>
void ForEachAggregate(const ExprNode& n, F&& f) {
  if (n.IsAggregate()) f(n);
  for (const auto& a : n.args) ForEachAggregate(*a, f);
}

}  // namespace report
