// The local filter language of the datasets, compiled once per filter text.
//
//   expression := or ; or := and {OR and} ; and := unary {AND unary} ; unary := NOT unary | primary
//   primary    := '(' expression ')' | operand [cmp operand] | operand IS [NOT] NULL
//   cmp        := = | <> | != | < | <= | > | >=
//   operand    := field | number | 'text' | "text" | TRUE | FALSE | NULL | - number
//   field      := name (letters, digits, '_', '.'; matched without regard to case) | [any name]
// Keywords are case-insensitive; a doubled quote stands for itself inside a text. A comparison
// with NULL ("X = NULL", "X <> NULL") is a null test; any other comparison involving a null
// value is false. Texts compare byte for byte (case matters); numbers as doubles; a date field
// against a text converts the text once, when the filter is bound. An operand alone must be a
// Boolean field or TRUE/FALSE.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

namespace data {

// A malformed filter, an unknown field or operands that do not compare.
class EFilterError : public rtl::EDatabaseError {
  using rtl::EDatabaseError::EDatabaseError;
};

namespace filter_detail {
struct Node;
struct Eval;
}  // namespace filter_detail

// A text as a filter literal: in single quotes, each quote inside doubled, so that a value
// taken from outside can never change what the filter says ("O'Brien" -> 'O''Brien').
std::string QuotedFilterText(std::string_view text);

// A parsed filter text (no fields bound yet). Parsing raises EFilterError.
class TFilterExpression {
 public:
  explicit TFilterExpression(std::string_view text);
  ~TFilterExpression();
  TFilterExpression(const TFilterExpression&) = delete;
  TFilterExpression& operator=(const TFilterExpression&) = delete;

  const std::string& Text() const { return text_; }
  bool Empty() const { return root_ == nullptr; }  // a text of blanks only
  // The field names it mentions, as written.
  std::vector<std::string> FieldNames() const;
  const filter_detail::Node* Root() const { return root_.get(); }

 private:
  std::string text_;
  std::unique_ptr<filter_detail::Node> root_;
};

struct FilterField {
  int Slot = -1;  // index of the value in a record
  TFieldType Type = TFieldType::ftUnknown;
};
// Finds a field by name (without regard to case); nullopt when there is none.
using FilterFieldResolver = std::function<std::optional<FilterField>(std::string_view name)>;

// A filter bound to a dataset's fields, ready to test records. Binding raises EFilterError for
// an unknown field or operands of kinds that do not compare.
class TBoundFilter {
 public:
  TBoundFilter(const TFilterExpression& expr, const FilterFieldResolver& resolve);
  ~TBoundFilter();
  TBoundFilter(const TBoundFilter&) = delete;
  TBoundFilter& operator=(const TBoundFilter&) = delete;

  // `record` holds one value per slot, in the fields' storage forms.
  bool Evaluate(const rtl::Variant* record) const;
  // Slots read by the filter.
  const std::vector<int>& Slots() const { return slots_; }

  // Terms "field = constant" that every accepted record meets (the top level of the AND), so
  // that a dataset may narrow the candidates through an index before testing them.
  struct EqualityTerm {
    int Slot = -1;
    bool Numeric = false;
    double Number = 0.0;
    std::string Text;
  };
  const std::vector<EqualityTerm>& EqualityTerms() const { return equality_terms_; }

 private:
  std::unique_ptr<filter_detail::Eval> root_;
  std::vector<int> slots_;
  std::vector<EqualityTerm> equality_terms_;
};

}  // namespace data
