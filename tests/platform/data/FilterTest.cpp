/*
 * Checks the filter language of datasets and how a filter keeps step with the records under it.
 * The tests set a filter text on an in-memory dataset and compare the visible records, by key or
 * by count, with a worked-out list. Beyond the language itself they cover refused texts, filters
 * set while closed, edits made under a filter, and filters joined with handlers or calculated
 * fields. Most share a five-row fixture; the cursor position that SetFilter leaves behind decides
 * which record a following Edit or Delete touches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Filter.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/data/DataTestUtil.h"
#include "tests/platform/rtl/ExpectError.h"

using data::TClientDataSet;
using datatest::MakeMovements;

namespace {

// Names each visible record as employee/contract, such as "1/2", in dataset order. The walk leaves
// the cursor at the end, so a test that edits next has to set its position again.
std::vector<std::string> Ids(data::TDataSet& ds) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next())
    out.push_back(ds.FieldByName("COD_EMPL").AsString() + "/" +
                  ds.FieldByName("NRO_CONT").AsString());
  return out;
}

// Five rows picked for their edges: an employee with two contracts, a negative and a zero value, a
// null TIP_CONC (the nullptr) and a contract number holding a quote.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
    owner_ = std::make_unique<rtl::TComponent>();
    ds_ = MakeMovements(owner_.get(), {{1, "1", 100, "D"},
                                       {1, "2", 50, "E"},
                                       {2, "1", -20, "D"},
                                       {3, "1", 0, nullptr},
                                       {10, "1'x", 5, "D"}});
  }
  std::unique_ptr<rtl::TComponent> owner_;
  TClientDataSet* ds_ = nullptr;
};

// A filter text and the records it must leave visible, in order.
struct FilterCase {
  const char* filter;
  std::vector<std::string> expected;
};

TEST_F(FilterTest, LanguageNarrowsToTheMatchingRecords) {
  const std::vector<std::string> all = {"1/1", "1/2", "2/1", "3/1", "10/1'x"};
  // Rules worth knowing here: field names ignore case but text values do not, so 'd' finds
  // nothing. "= NULL" works like IS NULL, unlike in SQL. A numeric field accepts a number written
  // as text ('3'). A doubled quote stands for one quote. A blank filter shows everything. The long
  // OR chains mix key order, decimals, -0 and alternatives with fewer fields, and must still keep
  // dataset order without repeats.
  const std::vector<FilterCase> cases = {
      {"COD_EMPL = 1", {"1/1", "1/2"}},
      {"cod_empl = 1 AND nro_cont = '2'", {"1/2"}},
      {"(COD_EMPL = 1) OR (COD_EMPL = 3)", {"1/1", "1/2", "3/1"}},
      {"NOT (COD_EMPL = 1)", {"2/1", "3/1", "10/1'x"}},
      {"not not cod_empl = 2", {"2/1"}},
      {"VAL_ACUM < 0", {"2/1"}},
      {"VAL_ACUM <= 0", {"2/1", "3/1"}},
      {"VAL_ACUM >= 50", {"1/1", "1/2"}},
      {"VAL_ACUM > 5", {"1/1", "1/2"}},
      {"VAL_ACUM <> 100", {"1/2", "2/1", "3/1", "10/1'x"}},
      {"VAL_ACUM != 100", {"1/2", "2/1", "3/1", "10/1'x"}},
      {"TIP_CONC IS NULL", {"3/1"}},
      {"TIP_CONC IS NOT NULL", {"1/1", "1/2", "2/1", "10/1'x"}},
      {"TIP_CONC = NULL", {"3/1"}},
      {"TIP_CONC <> NULL", {"1/1", "1/2", "2/1", "10/1'x"}},
      {"TIP_CONC <> 'D'", {"1/2"}},  // a null value fails every comparison
      {"NRO_CONT = '1''x'", {"10/1'x"}},
      {"NRO_CONT = \"2\"", {"1/2"}},
      {"COD_EMPL > -1", all},
      {"COD_EMPL = 1.0", {"1/1", "1/2"}},
      {"COD_EMPL = 1e0", {"1/1", "1/2"}},
      {"[COD_EMPL] = 2", {"2/1"}},
      {"COD_EMPL = '3'", {"3/1"}},
      {"TIP_CONC = 'd'", {}},
      {"TIP_CONC > 'D'", {"1/2"}},
      {"COD_EMPL = 1 and (NRO_CONT = '1' or NRO_CONT = '2')", {"1/1", "1/2"}},
      {"2 < COD_EMPL", {"3/1", "10/1'x"}},
      {"COD_EMPL < VAL_ACUM", {"1/1", "1/2"}},
      {"1 = 1", all},
      {"1 = 0", {}},
      {"TRUE", all},
      {"   ", all},
      {"(cod_empl = 1) AND ((COD_EMPL = 1 AND NRO_CONT = '2') OR (COD_EMPL = 2))", {"1/2"}},
      // The employee filter of a run: many employee-contract alternatives.
      {"(cod_empl > 0) AND ((COD_EMPL = 1 AND NRO_CONT = '2') OR (COD_EMPL = 2 AND NRO_CONT = "
       "'1') OR (COD_EMPL = 3 AND NRO_CONT = '9') OR (COD_EMPL = 10 AND NRO_CONT = '1''x'))",
       {"1/2", "2/1", "10/1'x"}},
      {"COD_EMPL = 1 OR COD_EMPL = 3 OR COD_EMPL = -0 OR COD_EMPL = 2.5 OR COD_EMPL = 10",
       {"1/1", "1/2", "3/1", "10/1'x"}},
      {"(COD_EMPL = 1 AND NRO_CONT = '2') OR (NRO_CONT = '1' AND COD_EMPL = 2) OR "
       "(COD_EMPL = 3 AND NRO_CONT = '9') OR (COD_EMPL = 10 AND NRO_CONT = '1''x')",
       {"1/2", "2/1", "10/1'x"}},
      {"(COD_EMPL = 1 AND NRO_CONT = '2') OR (COD_EMPL = 2) OR (COD_EMPL = 3 AND NRO_CONT = '9') "
       "OR (COD_EMPL = 10 AND NRO_CONT = '1''x')",
       {"1/2", "2/1", "10/1'x"}},
      {"TIP_CONC = 'D' OR TIP_CONC = 'E' OR TIP_CONC = 'X' OR TIP_CONC = 'Y'",
       {"1/1", "1/2", "2/1", "10/1'x"}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.filter);
    // Each filter replaces the one before with no reset between them, so a leftover of the
    // previous case would show up as a wrong list.
    ds_->SetFilter(c.filter);
    EXPECT_EQ(Ids(*ds_), c.expected);
    // The count and the empty flag must agree with what the walk found.
    EXPECT_EQ(ds_->RecordCount(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(ds_->IsEmpty(), c.expected.empty());
  }
}

// A filter that must be refused and a piece of its message.
struct BadFilter {
  const char* filter;
  const char* message_part;
};

// A refused text must change nothing: after each failure the earlier filter is still in force,
// with its text and its two records.
TEST_F(FilterTest, MalformedFilterRaisesAndKeepsThePreviousOne) {
  ds_->SetFilter("COD_EMPL = 1");
  // Some of these fail on their wording alone, others only against the fields of the dataset, such
  // as FOO or a text field compared with the number 5. In "COD_EMPL = 1 2" the condition is
  // complete, and the leftover 2 is the error.
  const std::vector<BadFilter> cases = {
      {"COD_EMPL =", "termina antes de tiempo"},
      {"COD_EMPL = 1 AND", "termina antes de tiempo"},
      {"(COD_EMPL = 1", "se esperaba ')'"},
      {"NRO_CONT = 'abc", "texto sin cerrar"},
      {"FOO = 1", "campo 'FOO' no encontrado"},
      {"NRO_CONT = 5", "tipos incompatibles"},
      {"COD_EMPL = 'abc'", "no es un número"},
      {"COD_EMPL # 1", "carácter inesperado '#'"},
      {"COD_EMPL", "se esperaba una condición"},
      {"COD_EMPL = 1 2", "se esperaba el fin de la expresión"},
      {"COD_EMPL = 1 AND OR", "se esperaba un campo o un valor"},
      {"[COD_EMPL = 1", "nombre de campo sin cerrar"},
      {"COD_EMPL = 12abc", "número mal escrito"},
      {"COD_EMPL IS 5", "se esperaba NULL"},
  };
  for (const BadFilter& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::string error =
        rtl::testing::ErrorText<data::EFilterError>([&] { ds_->SetFilter(c.filter); });
    EXPECT_THAT(error, ::testing::HasSubstr(c.message_part));
    EXPECT_THAT(error, ::testing::HasSubstr("Expresión de filtro no válida"));
    EXPECT_EQ(ds_->Filter(), "COD_EMPL = 1");
    EXPECT_EQ(ds_->RecordCount(), 2);
  }
}

TEST_F(FilterTest, DeepNestingIsRefusedNotOverflowed) {
  // The parentheses balance, so depth is the only reason to refuse this text. A chain of NOT nests
  // just as deeply without any parenthesis and needs the same limit.
  std::string deep(5000, '(');
  deep += "COD_EMPL = 1";
  deep += std::string(5000, ')');
  EXPECT_THROW(ds_->SetFilter(deep), data::EFilterError);
  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += "NOT ";
  EXPECT_THROW(ds_->SetFilter(nots + "COD_EMPL = 1"), data::EFilterError);
  // Neither refused text narrowed anything, so all five rows are still there.
  EXPECT_EQ(ds_->RecordCount(), 5);
}

TEST_F(FilterTest, ConditionEveryRowMeetsShowsAllAgainAndFilteredSwitches) {
  ds_->SetFilter("COD_EMPL = 1 AND NRO_CONT = '2'");
  // Nothing here called SetFiltered: setting a text turns filtering on by itself.
  EXPECT_TRUE(ds_->Filtered());
  EXPECT_EQ(ds_->RecordCount(), 1);
  ds_->SetFilter("COD_EMPL > 0");
  EXPECT_EQ(ds_->RecordCount(), 5);

  ds_->SetFilter("TIP_CONC = 'D'");
  // Switching off shows every record but keeps the text, so switching on again brings back the
  // three 'D' rows without setting it anew.
  ds_->SetFiltered(false);
  EXPECT_EQ(ds_->RecordCount(), 5);
  EXPECT_EQ(ds_->Filter(), "TIP_CONC = 'D'");
  ds_->SetFiltered(true);
  EXPECT_EQ(ds_->RecordCount(), 3);
  ds_->SetFilter("");
  EXPECT_EQ(ds_->RecordCount(), 5);
}

TEST_F(FilterTest, FilterSetWhileClosedAppliesOnOpenAndUnknownFieldFailsTheOpen) {
  auto* ds = new TClientDataSet(owner_.get());
  ds->SetName("CdsX");
  ds->FieldDefs().Add("A", data::TFieldType::ftInteger);
  // No fields exist to check against yet, so the text is only kept and takes effect when the
  // dataset is created.
  ds->SetFilter("A > 1");
  ds->CreateDataSet();
  // Of the values 0 to 3, only 2 and 3 pass A > 1.
  for (int i = 0; i < 4; ++i) {
    ds->Append();
    ds->FieldByName("A").SetAsInteger(i);
    ds->Post();
  }
  EXPECT_EQ(ds->RecordCount(), 2);  // an appended record the filter refuses is not shown

  auto* bad = new TClientDataSet(owner_.get());
  bad->FieldDefs().Add("A", data::TFieldType::ftInteger);
  // Accepted while closed, although there is no field B. The fault comes out when the dataset is
  // created, which must then stay inactive.
  bad->SetFilter("B = 1");
  EXPECT_THROW(bad->CreateDataSet(), data::EFilterError);
  EXPECT_FALSE(bad->Active());
}

TEST_F(FilterTest, DateFieldsCompareWithNumbersAndTexts) {
  auto* ds = new TClientDataSet(owner_.get());
  ds->FieldDefs().Add("FEC", data::TFieldType::ftDateTime);
  ds->CreateDataSet();
  // Days 1, 15 and 28 put one date before, one on and one after the limit. From the 15th on there
  // are two, before it there is one.
  for (int day : {1, 15, 28}) {
    ds->Append();
    ds->FieldByName("FEC").SetAsDateTime(rtl::EncodeDate(2024, 2, day));
    ds->Post();
  }
  // A date text may be day/month/year or year-month-day. A text that is no date is refused when
  // the filter is set, as the last check shows.
  ds->SetFilter("FEC >= '15/02/2024'");
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->SetFilter("FEC < '2024-02-15'");
  EXPECT_EQ(ds->RecordCount(), 1);
  // A date without a time is a whole number of days, so casting to int loses nothing and equality
  // can match.
  ds->SetFilter("FEC = " + std::to_string(static_cast<int>(rtl::EncodeDate(2024, 2, 28).Val)));
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_THROW(ds->SetFilter("FEC = 'mañana'"), data::EFilterError);
}

TEST_F(FilterTest, EditedRecordsAreSeenByTheNextFilter) {
  // Large enough for the dataset to narrow through an index: the index must follow edits,
  // inserts and deletes.
  auto* ds = MakeMovements(owner_.get(), {});
  // Employees 0 to 29 get ten rows each, over ten rounds of 30. The contract switches between "0"
  // and "1" with every round, so each employee has five rows of either.
  for (int i = 0; i < 300; ++i) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(i % 30);
    ds->FieldByName("NRO_CONT").SetAsString(std::to_string(i / 30 % 2));
    ds->Post();
  }
  ds->SetFilter("COD_EMPL = 7 AND NRO_CONT = '1'");
  EXPECT_EQ(ds->RecordCount(), 5);
  // Works on the record the filter left current, one of the five of employee 7.
  ds->Edit();
  ds->FieldByName("COD_EMPL").SetAsFloat(8);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 4);  // the edited record left the filter at once
  ds->SetFilter("COD_EMPL = 8 AND NRO_CONT = '1'");
  // Five rows of employee 8 from the start plus the one just moved over from 7.
  EXPECT_EQ(ds->RecordCount(), 6);
  // Takes one of those six away. Setting the same text again must show five, not the earlier
  // result.
  ds->Delete();
  ds->SetFilter("COD_EMPL = 8 AND NRO_CONT = '1'");
  EXPECT_EQ(ds->RecordCount(), 5);
  // With the filter off, the new record is added in full view; the filter set afterwards has to
  // find it.
  ds->SetFiltered(false);
  ds->Append();
  ds->FieldByName("COD_EMPL").SetAsFloat(8);
  ds->FieldByName("NRO_CONT").SetAsString("1");
  ds->Post();
  ds->SetFilter("COD_EMPL = 8 AND NRO_CONT = '1'");
  EXPECT_EQ(ds->RecordCount(), 6);
  ds->SetFilter("COD_EMPL = 99");
  EXPECT_TRUE(ds->IsEmpty());
  ds->SetFilter("COD_EMPL = 8 OR COD_EMPL = 9");
  // Employee 8 has its ten rows, plus one moved in, minus one deleted, plus one appended, which
  // makes 11. With the ten of employee 9 that is 21.
  EXPECT_EQ(ds->RecordCount(), 21);
}

TEST_F(FilterTest, ABroadFilterSetBackAfterANarrowOneShowsTheRecordsAsTheyAreNow) {
  // A run narrows its list to one employee and sets the broad filter back, employee after
  // employee; what changed under the narrow filter must show under the broad one.
  ds_->SetFilter("COD_EMPL > 0");
  // Goes narrow and back with no change between, as the base case for the steps that follow.
  ds_->SetFilter("COD_EMPL = 1");
  ds_->SetFilter("COD_EMPL > 0");
  EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/1", "1/2", "2/1", "3/1", "10/1'x"}));

  ds_->SetFilter("COD_EMPL = 1");
  ds_->Append();
  ds_->FieldByName("COD_EMPL").SetAsFloat(5);
  ds_->FieldByName("NRO_CONT").SetAsString("1");
  ds_->Post();  // hidden by the narrow filter
  ds_->SetFilter("COD_EMPL > 0");
  // The record appended out of sight appears in its place in the data, which is last.
  EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/1", "1/2", "2/1", "3/1", "10/1'x", "5/1"}));

  // Ids left the cursor at the end, so it is this filter that puts it on 1/1, the first match,
  // ahead of the Delete.
  ds_->SetFilter("COD_EMPL = 1");
  ds_->Delete();  // 1/1
  ds_->SetFilter("COD_EMPL > 0");
  EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/2", "2/1", "3/1", "10/1'x", "5/1"}));

  ds_->SetFilter("COD_EMPL = 2");
  ds_->Edit();
  // Code 0 fails the broad filter. The record stays in the data but must disappear from the list,
  // even though it was shown before the narrow filter was set.
  ds_->FieldByName("COD_EMPL").SetAsFloat(0);
  ds_->SetFilter("COD_EMPL > 0");  // posts the edit first
  EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/2", "3/1", "10/1'x", "5/1"}));
  // The same text once more, with nothing changed, gives the same list.
  ds_->SetFilter("COD_EMPL > 0");
  EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/2", "3/1", "10/1'x", "5/1"}));
  // Five records are stored and one has code 0. Seeing 4 after this shows that setting the text
  // switched filtering on again, even though the text is the same.
  ds_->SetFiltered(false);
  ds_->SetFilter("COD_EMPL > 0");
  EXPECT_EQ(ds_->RecordCount(), 4);

  // Two narrow filters in turn before the broad one comes back.
  for (const char* otro : {"COD_EMPL = 3", "COD_EMPL = 10"}) {
    // The broad filter is now two steps back, so the result must not depend on its having been the
    // one just before.
    ds_->SetFilter("COD_EMPL = 1");
    ds_->SetFilter(otro);
    ds_->SetFilter("COD_EMPL > 0");
    EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/2", "3/1", "10/1'x", "5/1"}));
  }
  // The contract is changed under the second narrow filter, and one more narrow filter follows
  // before the broad one returns. The list must show 3/7, not the 3/1 it held earlier.
  ds_->SetFilter("COD_EMPL = 1");
  ds_->SetFilter("COD_EMPL = 3");
  ds_->Edit();
  ds_->FieldByName("NRO_CONT").SetAsString("7");
  ds_->Post();
  ds_->SetFilter("COD_EMPL = 1");
  ds_->SetFilter("COD_EMPL > 0");
  EXPECT_EQ(Ids(*ds_), (std::vector<std::string>{"1/2", "3/7", "10/1'x", "5/1"}));
}

TEST_F(FilterTest, FilterRecordEventAndCalculatedFieldsTakePart) {
  // No filter text is set, so the handler alone decides: only the values 100 and 50 exceed 10.
  // Filtering has to be switched on by hand here, as no SetFilter does it.
  ds_->OnFilterRecord = [](data::TDataSet* d, bool& accept) {
    accept = d->FieldByName("VAL_ACUM").AsFloat() > 10;
  };
  ds_->SetFiltered(true);
  EXPECT_EQ(ds_->RecordCount(), 2);
  // Removed so that the fixture's dataset has neither handler nor filtering for the rest of the
  // test.
  ds_->OnFilterRecord = nullptr;
  ds_->SetFiltered(false);

  auto* ds = new TClientDataSet(owner_.get());
  auto* a = new data::TIntegerField(owner_.get());
  a->FieldName = "A";
  a->SetDataSet(ds);
  auto* twice = new data::TIntegerField(owner_.get());
  twice->FieldName = "TWICE";
  // The value is worked out by OnCalcFields and not stored, so the filter has to calculate each
  // record before it can judge it. Twice A reaches 6 from A = 3 on.
  twice->FieldKind = data::TFieldKind::fkCalculated;
  twice->SetDataSet(ds);
  ds->OnCalcFields = [](data::TDataSet* d) {
    d->FieldByName("TWICE").SetAsInteger(d->FieldByName("A").AsInteger() * 2);
  };
  ds->CreateDataSet();
  for (int i = 1; i <= 5; ++i) {
    ds->Append();
    a->SetAsInteger(i);
    ds->Post();
  }
  ds->SetFilter("TWICE >= 6");
  EXPECT_EQ(datatest::Column(*ds, "A"), (std::vector<std::string>{"3", "4", "5"}));

  // The same text again decides anew when a handler or a calculated field takes part: what
  // they read may have changed.
  int factor = 2;
  // The factor is captured by reference, so a later change alters the results while the handler
  // and the filter text stay the same.
  ds->OnCalcFields = [&factor](data::TDataSet* d) {
    d->FieldByName("TWICE").SetAsInteger(d->FieldByName("A").AsInteger() * factor);
  };
  ds->SetFilter("TWICE >= 6");
  EXPECT_EQ(datatest::Column(*ds, "A"), (std::vector<std::string>{"3", "4", "5"}));
  // With 3 as the factor, A = 2 gives 6 and joins the list. Keeping the earlier result for an
  // unchanged text would miss it.
  factor = 3;
  ds->SetFilter("TWICE >= 6");
  EXPECT_EQ(datatest::Column(*ds, "A"), (std::vector<std::string>{"2", "3", "4", "5"}));

  int limite = 3;
  // Text and handler must both accept a record: A > 1 drops 1, and the limit of 3 drops 4 and 5.
  ds->OnFilterRecord = [&limite](data::TDataSet* d, bool& accept) {
    accept = d->FieldByName("A").AsInteger() <= limite;
  };
  ds->SetFilter("A > 1");
  EXPECT_EQ(datatest::Column(*ds, "A"), (std::vector<std::string>{"2", "3"}));
  // Raising the limit lets 4 in, again with no change to the filter text.
  limite = 4;
  ds->SetFilter("A > 1");
  EXPECT_EQ(datatest::Column(*ds, "A"), (std::vector<std::string>{"2", "3", "4"}));
}

// A value with quotes in it must stay one literal. Put in unescaped, 1' OR '1' = '1 would turn
// into a condition that every record meets; quoted, it is merely a contract number nobody has.
TEST_F(FilterTest, QuotedTextsCannotChangeTheFilter) {
  for (const std::string value : {"1'x", "1' OR '1' = '1", "", "''"}) {
    SCOPED_TRACE(value);
    ds_->SetFilter("NRO_CONT = " + data::QuotedFilterText(value));
    // Only 1'x is a contract in the fixture, that of employee 10.
    EXPECT_EQ(ds_->RecordCount(), value == "1'x" ? 1 : 0);
  }
}

TEST(FilterExpressionTest, ParsesOnceAndNamesItsFields) {
  data::TFilterExpression e("(A = 1) AND (b <> 'x') OR C IS NULL");
  // The names come in the order they appear in the text and keep its spelling, so b stays in lower
  // case.
  EXPECT_EQ(e.FieldNames(), (std::vector<std::string>{"A", "b", "C"}));
  // A text of blanks is a valid expression with no condition, which is why such a filter shows
  // every record.
  EXPECT_TRUE(data::TFilterExpression("  ").Empty());
}

}  // namespace
