/*
 * Drives a client dataset in memory through what its users rely on: moving the cursor, searching,
 * bookmarks, editing, conversion of values, events and notices to linked controls. Most tests
 * start from the four records the fixture builds anew, and the record numbers they expect follow
 * from that order. Calls within a test build on each other, because the cursor, the state and the
 * filter carry over from one to the next. Errors are compared by their text, which begins with the
 * name of the dataset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/data/DataTestUtil.h"

using data::TClientDataSet;
using data::TDataSetState;
using datatest::Column;
using datatest::MakeMovements;
using rtl::Variant;

namespace {

// Gives the message of the rtl::Exception raised by f, or "<no error>" if there was none;
// exceptions of other kinds go on to gtest.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const rtl::Exception& e) {
    return e.what();
  }
  return "<no error>";
}

class DataSetTest : public ::testing::Test {
 protected:
  // The records have COD_EMPL 1, 1, 2 and 3. The repeated 1 makes a second key necessary to reach
  // record 2, and the nullptr gives record 4 a null TIP_CONC.
  void SetUp() override {
    rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
    owner_ = std::make_unique<rtl::TComponent>();
    ds_ = MakeMovements(
        owner_.get(),
        {{1, "1", 100, "D"}, {1, "2", 50, "E"}, {2, "1", -20, "D"}, {3, "1", 0, nullptr}});
  }
  std::unique_ptr<rtl::TComponent> owner_;
  // Belongs to owner_, so a test may delete it early but need not.
  TClientDataSet* ds_ = nullptr;
};

// Record numbers start at 1. The ends are flags apart from the position: Bof and Eof tell that a
// move reached or tried to pass an end, not merely which record is current.
TEST_F(DataSetTest, CursorWalksForwardAndBack) {
  ds_->First();
  EXPECT_TRUE(ds_->Bof());
  EXPECT_FALSE(ds_->Eof());
  EXPECT_EQ(ds_->RecNo(), 1);
  ds_->Next();
  ds_->Next();
  ds_->Next();
  // Standing on the last record after plain steps does not set Eof; it takes one more Next. A loop
  // on Eof depends on this to see the last record.
  EXPECT_EQ(ds_->RecNo(), 4);
  EXPECT_FALSE(ds_->Eof());
  ds_->Next();  // past the last: stays on it
  EXPECT_TRUE(ds_->Eof());
  EXPECT_EQ(ds_->FieldByName("COD_EMPL").AsInteger(), 3);
  // Steps back from record 4, where the failed Next left the cursor, and clears Eof.
  ds_->Prior();
  EXPECT_FALSE(ds_->Eof());
  EXPECT_EQ(ds_->RecNo(), 3);
  // Unlike stepping onto the last record, Last sets Eof at once.
  ds_->Last();
  EXPECT_TRUE(ds_->Eof());
  // Returns the distance really covered: from record 4 there are three records before it, so
  // asking for -10 gives -3.
  EXPECT_EQ(ds_->MoveBy(-10), -3);
  EXPECT_TRUE(ds_->Bof());
  ds_->SetRecNo(2);
  EXPECT_EQ(ds_->FieldByName("NRO_CONT").AsString(), "2");
  EXPECT_EQ(ds_->Fields()[0].FieldName, "COD_EMPL");
  EXPECT_EQ(ds_->FieldCount(), 4);
  // The search ignores case and the field keeps its own spelling.
  EXPECT_EQ(ds_->FieldByName("cod_empl").FieldName, "COD_EMPL");
}

TEST_F(DataSetTest, EmptyAndClosedDatasets) {
  // Removes the records and leaves the dataset open, with Bof and Eof both true.
  ds_->EmptyDataSet();
  EXPECT_TRUE(ds_->Active());
  EXPECT_TRUE(ds_->IsEmpty());
  EXPECT_TRUE(ds_->Eof());
  EXPECT_TRUE(ds_->Bof());
  EXPECT_EQ(ds_->RecordCount(), 0);
  EXPECT_EQ(ds_->DataSize(), 0);
  // Reading a field without a current record gives null, while Delete raises.
  EXPECT_TRUE(ds_->FieldByName("COD_EMPL").IsNull());
  EXPECT_EQ(ErrorOf([&] { ds_->Delete(); }),
            "CdsMov: No se puede realizar esta operación en un conjunto de datos vacío");
  ds_->Close();
  EXPECT_FALSE(ds_->Active());
  // A closed dataset still answers IsEmpty with true, but RecordCount and First raise.
  EXPECT_TRUE(ds_->IsEmpty());
  EXPECT_EQ(ErrorOf([&] { ds_->RecordCount(); }),
            "CdsMov: No se puede realizar esta operación en un conjunto de datos cerrado");
  EXPECT_EQ(ErrorOf([&] { ds_->First(); }), "CdsMov: El conjunto de datos no está abierto");
  EXPECT_EQ(ErrorOf([&] { ds_->Open(); }),
            "CdsMov: Falta el proveedor de datos o el paquete de datos");
  // The field definitions outlast the Close, so the dataset can be created again where Open,
  // having no source of data, could not.
  ds_->CreateDataSet();
  EXPECT_EQ(ErrorOf([&] { ds_->FieldByName("NOPE"); }), "CdsMov: Campo 'NOPE' no encontrado");
  EXPECT_EQ(ErrorOf([&] { ds_->CreateDataSet(); }),
            "CdsMov: No se puede realizar esta operación en un conjunto de datos abierto");
}

// One search: field names separated by semicolons, the value or array of values to match, and the
// outcome. For a miss recno is 4, where each search starts.
struct LocateCase {
  const char* keys;
  Variant values;
  data::TLocateOptions options;
  bool found;
  int recno;  // where the cursor stands afterwards
};

// Keys are compared by value, not by type, so 2.0, the integer 2 and the text "2" all find record
// 3. Text matches case unless loCaseInsensitive is given: "d" misses without it and finds record 1
// with it.
TEST_F(DataSetTest, LocateOnOneOrTwoKeys) {
  const std::vector<LocateCase> cases = {
      {"COD_EMPL", Variant(2.0), 0, true, 3},
      {"COD_EMPL", Variant(int32_t{2}), 0, true, 3},  // 2 finds 2.0
      {"COD_EMPL", Variant("2"), 0, true, 3},
      {"COD_EMPL;NRO_CONT", rtl::VarArrayOf({Variant(1.0), Variant("2")}), 0, true, 2},
      {"cod_empl;nro_cont", rtl::VarArrayOf({Variant(1), Variant("1")}), 0, true, 1},
      {"COD_EMPL;NRO_CONT", rtl::VarArrayOf({Variant(2.0), Variant("2")}), 0, false, 4},
      {"TIP_CONC", Variant("d"), 0, false, 4},
      {"TIP_CONC", Variant("d"), data::loCaseInsensitive, true, 1},
      {"TIP_CONC", Variant::Null(), 0, true, 4},  // null finds the null value
      {"NRO_CONT", Variant(""), data::loPartialKey, true, 1},
      {"COD_EMPL", Variant("x"), 0, false, 4},  // a key the field cannot hold finds nothing
  };
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // Starting from the end shows two things: a hit may lie behind the cursor, so the search
    // begins at the first record, and a miss leaves the cursor at 4.
    ds_->Last();
    EXPECT_EQ(ds_->Locate(c.keys, c.values, c.options), c.found);
    EXPECT_EQ(ds_->RecNo(), c.recno);
  }
  // A plain value counts as one, so two field names need an array of two.
  EXPECT_EQ(ErrorOf([&] { ds_->Locate("COD_EMPL;NRO_CONT", Variant(1.0)); }),
            "CdsMov: Se esperaban 2 valores de búsqueda y se dio uno");
  EXPECT_EQ(ErrorOf([&] { ds_->Locate("XX", Variant(1.0)); }), "CdsMov: Campo 'XX' no encontrado");
}

TEST_F(DataSetTest, LocateOnBigDatasetsFindsTheFirstVisibleMatch) {
  // Big enough to search through an index; the answers must be those of a plain walk.
  auto* ds = MakeMovements(owner_.get(), {});
  // COD_EMPL repeats every 40 records and NRO_CONT every 3, so a pair comes back every 120. The
  // pair 7 and "1" is in the records with VAL_ACUM 7, 127, 247 and 367. Under "VAL_ACUM > 150" the
  // first visible one is 247, and its record number is 97, counted among the visible records.
  for (int i = 0; i < 400; ++i) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(i % 40);
    ds->FieldByName("NRO_CONT").SetAsString(std::to_string(i % 3));
    ds->FieldByName("VAL_ACUM").SetAsFloat(i);
    ds->Post();
  }
  // The answer to compare with: walks the visible records and returns the number of the first
  // match, counted from 1, or 0 for none. It moves the cursor and leaves it on the match.
  auto plain = [&](double empl, const std::string& cont) {
    int n = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      ++n;
      if (ds->FieldByName("COD_EMPL").AsFloat() == empl &&
          ds->FieldByName("NRO_CONT").AsString() == cont)
        return n;
    }
    return 0;
  };
  for (const char* filter : {"", "VAL_ACUM > 150", "NRO_CONT <> '1'"}) {
    SCOPED_TRACE(filter);
    ds->SetFilter(filter);
    // 40 is one more than the highest COD_EMPL, so it has to miss under each filter.
    for (double empl : {0.0, 7.0, 39.0, 40.0})
      for (const std::string cont : {"0", "1", "2"}) {
        const int expected = plain(empl, cont);
        // The walk has left the cursor on the expected record; without moving away, a Locate that
        // did nothing would pass.
        ds->Last();
        EXPECT_EQ(ds->Locate("COD_EMPL;NRO_CONT", rtl::VarArrayOf({empl, cont})), expected > 0);
        if (expected > 0) {
          EXPECT_EQ(ds->RecNo(), expected);
        }
        const Variant v =
            ds->Lookup("COD_EMPL;NRO_CONT", rtl::VarArrayOf({empl, cont}), "VAL_ACUM");
        // VAL_ACUM is filled in all these records, so a null result can only mean that no visible
        // record matched.
        EXPECT_EQ(v.IsNull(), expected == 0);
      }
  }
  ds->SetFilter("");
  // The keys are given in the other order, which must find the same record. With 5 and "2" that is
  // the one whose VAL_ACUM is 5.
  ASSERT_TRUE(ds->Locate("NRO_CONT;COD_EMPL", rtl::VarArrayOf({"2", 5.0})));
  ds->Edit();
  // 99 occurs nowhere else, so finding it proves that the search sees the edited value, and
  // missing it after the Delete proves that the record is gone from the search.
  ds->FieldByName("COD_EMPL").SetAsFloat(99);
  ds->Post();
  EXPECT_TRUE(ds->Locate("COD_EMPL", 99.0));  // the index follows the edit
  ds->Delete();
  EXPECT_FALSE(ds->Locate("COD_EMPL", 99.0));
}

TEST_F(DataSetTest, LookupDoesNotMoveTheCursor) {
  // The cursor waits on record 4, away from the matches at 2 and 3, so any move would show in the
  // last check.
  ds_->SetRecNo(4);
  EXPECT_EQ(ds_->Lookup("COD_EMPL;NRO_CONT", rtl::VarArrayOf({1.0, "2"}), "VAL_ACUM").AsDouble(),
            50.0);
  EXPECT_TRUE(ds_->Lookup("COD_EMPL", 9.0, "VAL_ACUM").IsNull());
  // Several result fields come back as an array in the order they are named, counted from 0;
  // both[1] is therefore TIP_CONC.
  Variant both = ds_->Lookup("COD_EMPL", 2.0, "NRO_CONT;TIP_CONC");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(both[1].AsString(), "D");
  EXPECT_EQ(ds_->RecNo(), 4);
}

TEST_F(DataSetTest, BookmarksSurviveDeletesOfOtherRecords) {
  ds_->SetRecNo(3);
  const data::TBookmark third = ds_->GetBookmark();
  ds_->SetRecNo(4);
  const data::TBookmark fourth = ds_->GetBookmark();
  ds_->SetRecNo(2);
  // The record marked as third moves up to number 2. Its bookmark still finds it, because a
  // bookmark follows the record and not the position.
  ds_->Delete();  // the second record goes
  EXPECT_TRUE(ds_->BookmarkValid(third));
  ds_->GotoBookmark(third);
  EXPECT_EQ(ds_->FieldByName("COD_EMPL").AsInteger(), 2);
  EXPECT_EQ(ds_->RecNo(), 2);
  ds_->Delete();  // the bookmarked record itself
  EXPECT_FALSE(ds_->BookmarkValid(third));
  // A failed GotoBookmark leaves the cursor where it was, as the next check shows.
  EXPECT_EQ(ErrorOf([&] { ds_->GotoBookmark(third); }), "CdsMov: Registro no encontrado");
  EXPECT_EQ(ds_->FieldByName("COD_EMPL").AsInteger(), 3);  // the next record is current
  EXPECT_TRUE(ds_->BookmarkValid(fourth));
  // A bookmark is valid while its record is visible: the filter makes this one invalid and
  // removing the filter brings it back.
  ds_->SetFilter("COD_EMPL = 1");
  EXPECT_FALSE(ds_->BookmarkValid(fourth));  // hidden by the filter
  ds_->SetFilter("");
  EXPECT_TRUE(ds_->BookmarkValid(fourth));
  EXPECT_FALSE(ds_->BookmarkValid(0));
  ds_->First();
  // The result follows the order of the records: -1 because the first comes before the marked one.
  EXPECT_EQ(ds_->CompareBookmarks(ds_->GetBookmark(), fourth), -1);
}

TEST_F(DataSetTest, EditInsertPostAndCancel) {
  ds_->SetRecNo(2);
  ds_->Edit();
  EXPECT_EQ(ds_->State(), TDataSetState::dsEdit);
  ds_->FieldByName("VAL_ACUM").SetAsFloat(51);
  EXPECT_TRUE(ds_->Modified());
  // Drops the change and returns to browsing with the stored value, 50.
  ds_->Cancel();
  EXPECT_EQ(ds_->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds_->FieldByName("VAL_ACUM").AsFloat(), 50);

  ds_->Edit();
  ds_->FieldByName("VAL_ACUM").SetAsFloat(52);
  ds_->Next();  // moving posts the change
  // Goes back to the record that Next left, to read what was stored.
  ds_->SetRecNo(2);
  EXPECT_EQ(ds_->FieldByName("VAL_ACUM").AsFloat(), 52);

  ds_->Insert();  // before the current record
  EXPECT_EQ(ds_->State(), TDataSetState::dsInsert);
  EXPECT_TRUE(ds_->FieldByName("COD_EMPL").IsNull());
  ds_->FieldByName("COD_EMPL").SetAsFloat(9);
  ds_->Post();
  EXPECT_EQ(ds_->RecNo(), 2);
  // The new record takes number 2 and pushes the edited one to 3.
  EXPECT_EQ(Column(*ds_, "COD_EMPL"), (std::vector<std::string>{"1", "9", "1", "2", "3"}));

  ds_->Append();
  ds_->Cancel();
  EXPECT_EQ(ds_->RecordCount(), 5);
  ds_->Append();
  ds_->Next();  // an untouched insertion is dropped, not posted
  EXPECT_EQ(ds_->RecordCount(), 5);

  // Writing to a field does not start an edit by itself: outside edit or insert it raises, and so
  // does Post.
  EXPECT_EQ(ErrorOf([&] { ds_->FieldByName("VAL_ACUM").SetAsFloat(1); }),
            "CdsMov: El conjunto de datos no está en modo de edición o inserción");
  EXPECT_EQ(ErrorOf([&] { ds_->Post(); }),
            "CdsMov: El conjunto de datos no está en modo de edición o inserción");
}

TEST_F(DataSetTest, RequiredFieldsAndReadOnlyFields) {
  auto* ds = new TClientDataSet(owner_.get());
  ds->SetName("CdsReq");
  ds->FieldDefs().Add("A", data::TFieldType::ftInteger, 0, true);
  ds->FieldDefs().Add("B", data::TFieldType::ftString, 5);
  ds->CreateDataSet();
  ds->Append();
  // Only B gets a value, so Post has a changed record to store and stops at the required A.
  ds->FieldByName("B").SetAsString("x");
  EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "CdsReq: Se requiere un valor para el campo 'A'");
  // The failed Post keeps the insertion going, so the missing value can be filled in and posted
  // again.
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
  ds->FieldByName("A").SetAsInteger(1);
  ds->Post();
  // Set after the first Post, because B still had to be written while filling that record.
  ds->FieldByName("B").ReadOnly = true;
  ds->Edit();
  EXPECT_EQ(ErrorOf([&] { ds->FieldByName("B").SetAsString("y"); }),
            "CdsReq: El campo 'B' no se puede modificar");
  ds->Cancel();
}

// One value stored in a field of the given type, with the text it must read back as or the error
// it must raise.
struct ConversionCase {
  data::TFieldType type;
  int size;
  Variant in;
  std::string as_string;  // of the stored value; "!" + message part for an error
};

TEST_F(DataSetTest, FieldsConvertAndCheckWhatTheyStore) {
  // The value takes the form of the field before it is kept. A width counts characters, so five
  // accented letters stay although each takes two bytes in UTF-8; 12345 becomes text first and is
  // then cut to "123". Of 45358.75 a date field keeps the day and a time field the .75, which is
  // 18:00.
  const std::vector<ConversionCase> cases = {
      {data::TFieldType::ftSmallint, 0, Variant(int32_t{32767}), "32767"},
      {data::TFieldType::ftSmallint, 0, Variant(int32_t{32768}),
       "!32768 no es un valor válido para el campo 'X'. El rango permitido es de -32768 a 32767"},
      {data::TFieldType::ftSmallint, 0, Variant("12"), "12"},
      {data::TFieldType::ftWord, 0, Variant(int32_t{-1}), "!El rango permitido es de 0 a 65535"},
      {data::TFieldType::ftInteger, 0, Variant(2.5), "2"},  // rounds half to even
      {data::TFieldType::ftInteger, 0, Variant(3.5), "4"},
      {data::TFieldType::ftLargeint, 0, Variant(int64_t{9000000000}), "9000000000"},
      {data::TFieldType::ftFloat, 0, Variant("12.5"), "12.5"},
      {data::TFieldType::ftFloat, 0, Variant(int32_t{7}), "7"},
      {data::TFieldType::ftString, 5, Variant("ÁÉÍÓÚáéíóú"), "ÁÉÍÓÚ"},  // cut by characters
      {data::TFieldType::ftString, 3, Variant(12345), "123"},
      {data::TFieldType::ftMemo, 0, Variant(std::string(5000, 'm')), std::string(5000, 'm')},
      {data::TFieldType::ftBoolean, 0, Variant("True"), "True"},
      {data::TFieldType::ftDate, 0, Variant(rtl::TDateTime(45358.75)), "07/03/2024"},
      {data::TFieldType::ftDateTime, 0, Variant("07/03/2024 09:05"), "07/03/2024 09:05:00"},
      {data::TFieldType::ftTime, 0, Variant(rtl::TDateTime(45358.75)), "18:00:00"},
      {data::TFieldType::ftDateTime, 0, Variant("30/02/2024"), "!"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.as_string);
    auto* ds = new TClientDataSet(owner_.get());
    ds->FieldDefs().Add("X", c.type, c.size);
    ds->CreateDataSet();
    ds->Append();
    const std::string got = ErrorOf([&] { ds->FieldByName("X").SetValue(c.in); });
    if (c.as_string[0] == '!') {
      // For a lone "!" the part to find is empty and matches any text, so there the null check
      // below is what shows that the value was refused.
      EXPECT_NE(got.find(c.as_string.substr(1)), std::string::npos) << got;
      // The refused value leaves the field as Append made it.
      EXPECT_TRUE(ds->FieldByName("X").IsNull());
    } else {
      EXPECT_EQ(got, "<no error>");
      EXPECT_EQ(ds->FieldByName("X").AsString(), c.as_string);
    }
    // Each row needs a dataset of its own type; freeing it here keeps them from piling up in
    // owner_.
    delete ds;
  }
}

TEST_F(DataSetTest, TextsThatAreNotNumbersRaiseTheConversionError) {
  ds_->Edit();
  // The error comes from the conversion of the value and has its type, not that of a database
  // error. The edit stays open, so the next write is accepted.
  EXPECT_THROW(ds_->FieldByName("VAL_ACUM").SetAsString("12x"), rtl::EVariantError);
  ds_->FieldByName("VAL_ACUM").SetAsString("");
  EXPECT_TRUE(ds_->FieldByName("VAL_ACUM").IsNull());
  // A null number reads as 0 and as an empty text; IsNull is what tells it from a stored 0.
  EXPECT_EQ(ds_->FieldByName("VAL_ACUM").AsFloat(), 0.0);
  EXPECT_EQ(ds_->FieldByName("VAL_ACUM").AsString(), "");
  ds_->Cancel();
}

TEST_F(DataSetTest, EventsComeInTheirOrder) {
  std::vector<std::string> log;
  // Makes a handler that logs one fixed name. It keeps a reference to log, which therefore has to
  // outlive the calls, and a pointer to a literal.
  auto rec = [&log](const char* what) {
    return [&log, what](data::TDataSet*) { log.push_back(what); };
  };
  // Closed before the handlers are set, so this close is not logged.
  ds_->Close();
  ds_->BeforeOpen = rec("BeforeOpen");
  ds_->AfterOpen = rec("AfterOpen");
  ds_->BeforeScroll = rec("BeforeScroll");
  ds_->AfterScroll = rec("AfterScroll");
  ds_->BeforeInsert = rec("BeforeInsert");
  // Runs inside Append, with the record already open for writing, which lets it give default
  // values.
  ds_->OnNewRecord = [&log](data::TDataSet* d) {
    log.push_back("OnNewRecord");
    d->FieldByName("TIP_CONC").SetAsString("D");
  };
  ds_->AfterInsert = rec("AfterInsert");
  ds_->BeforePost = rec("BeforePost");
  ds_->AfterPost = rec("AfterPost");
  ds_->BeforeDelete = rec("BeforeDelete");
  ds_->AfterDelete = rec("AfterDelete");
  ds_->BeforeClose = rec("BeforeClose");
  ds_->AfterClose = rec("AfterClose");

  ds_->CreateDataSet();
  // Opening logs AfterScroll with no BeforeScroll.
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "AfterScroll"}));
  log.clear();
  ds_->Append();
  // Matters when leaving the record: an insertion not modified is dropped by a move instead of
  // posted.
  EXPECT_FALSE(ds_->Modified());  // what OnNewRecord sets is not a change of the user's
  EXPECT_EQ(ds_->FieldByName("TIP_CONC").AsString(), "D");
  ds_->FieldByName("COD_EMPL").SetAsFloat(1);
  ds_->Post();
  EXPECT_EQ(log,
            (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                      "AfterScroll", "BeforePost", "AfterPost"}));
  log.clear();
  // BeforeScroll is raised before it is known whether there is a record to go to; AfterScroll
  // follows a move that took place.
  ds_->Next();  // at the end: no scroll
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeScroll"}));
  log.clear();
  ds_->Delete();
  ds_->Close();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "BeforeScroll", "AfterDelete",
                                           "AfterScroll", "BeforeClose", "AfterClose"}));
}

TEST_F(DataSetTest, DisabledControlsHearOfTheChangesOnceAtTheEnd) {
  data::TDataSource src(owner_.get());
  int changes = 0;
  src.OnDataChange = [&changes](rtl::TComponent*, data::TField*) { ++changes; };
  src.SetDataSet(ds_);
  ds_->Next();
  // One move gives one notice, the measure for the counts below.
  EXPECT_EQ(changes, 1);
  changes = 0;
  // The calls are counted. The first EnableControls takes the count from 2 to 1 and sends nothing;
  // the second brings it to 0 and sends a single notice for the whole walk.
  ds_->DisableControls();
  ds_->DisableControls();
  EXPECT_TRUE(ds_->ControlsDisabled());
  for (ds_->First(); !ds_->Eof(); ds_->Next()) {
  }
  ds_->EnableControls();
  EXPECT_EQ(changes, 0);
  ds_->EnableControls();
  EXPECT_FALSE(ds_->ControlsDisabled());
  EXPECT_EQ(changes, 1);
  src.Enabled = false;
  // The walk ended on the last record, so this is a real move; the count stays at 1 because the
  // source is disabled.
  ds_->First();
  EXPECT_EQ(changes, 1);
}

// A link that writes down what it hears.
class LogLink : public data::TDataLink {
 public:
  // Keeps a reference to the log, so the log must outlive the link. Several links share one log
  // and the name tells their entries apart.
  explicit LogLink(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}

 protected:
  void DataSetChanged() override { log_.push_back(name_ + ":data"); }
  // A null field stands for the whole record and is logged as "*".
  void RecordChanged(data::TField* f) override {
    log_.push_back(name_ + ":record " + (f ? f->FieldName : std::string("*")));
  }
  void DataSetScrolled() override { log_.push_back(name_ + ":scroll"); }
  void StateChanged() override { log_.push_back(name_ + ":state"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST_F(DataSetTest, EveryLinkOfASourceHearsEachKindOfChange) {
  data::TDataSource src(owner_.get());
  src.SetDataSet(ds_);
  std::vector<std::string> log;
  // Declared after src and log, so the links are destroyed before either of them.
  LogLink grid(log, "a"), label(log, "b");
  grid.SetDataSource(&src);
  label.SetDataSource(&src);
  int changes = 0;
  src.OnDataChange = [&changes](rtl::TComponent*, data::TField*) { ++changes; };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;  // by link "a"; "b" hears the same
  };
  // The steps depend on their order: "value" and "post" need the edit begun before them, and
  // "create" needs the dataset closed. A step added in between changes what the later ones start
  // from.
  const std::vector<Case> cases = {
      {"scroll", [&] { ds_->Next(); }, {"a:scroll"}},
      {"edit", [&] { ds_->Edit(); }, {"a:state", "a:record *"}},
      {"value", [&] { ds_->FieldByName("VAL_ACUM").SetAsFloat(7); }, {"a:record VAL_ACUM"}},
      {"post", [&] { ds_->Post(); }, {"a:state", "a:data"}},
      {"filter", [&] { ds_->SetFilter("COD_EMPL = 1"); }, {"a:data"}},
      {"delete", [&] { ds_->Delete(); }, {"a:data"}},
      {"close", [&] { ds_->Close(); }, {"a:state"}},
      {"create", [&] { ds_->CreateDataSet(); }, {"a:state", "a:data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    changes = 0;
    c.act();
    std::vector<std::string> byA, byB, heardByB;
    // The entries of both links are mixed in one log; the first letter sorts them, keeping the
    // order within each link.
    for (const auto& l : log) (l[0] == 'a' ? byA : byB).push_back(l);
    for (const auto& h : c.heard) heardByB.push_back("b" + h.substr(1));
    EXPECT_EQ(byA, c.heard);
    EXPECT_EQ(byB, heardByB);
    // The source's own event runs for every change but a state change, as before.
    int stateChanges = 0;
    // The comparison adds 1 for each state notice. "create" is heard as state and data, two
    // entries less one, so the event of the source must have run once.
    for (const auto& h : c.heard) stateChanges += h == "a:state";
    EXPECT_EQ(changes, static_cast<int>(c.heard.size()) - stateChanges);
  }
  // A freed link hears nothing; a freed source leaves its links without one.
  {
    // The link is destroyed at the end of the block while still attached, so it has to detach
    // itself; an entry from "c" after the next move would show that it had not.
    LogLink gone(log, "c");
    gone.SetDataSource(&src);
  }
  log.clear();
  ds_->First();
  EXPECT_EQ(log, (std::vector<std::string>{"a:scroll", "b:scroll"}));
  auto* other = new data::TDataSource(owner_.get());
  // Moving a link to another source also detaches it from the first. Freeing that source must then
  // leave the link with none, not with a pointer to freed memory.
  grid.SetDataSource(other);
  delete other;
  EXPECT_EQ(grid.DataSource(), nullptr);
}

TEST_F(DataSetTest, FreeingComponentsInAnyOrderLeavesNoDanglingLinks) {
  auto* src = new data::TDataSource(owner_.get());
  src->SetDataSet(ds_);
  // The source has to forget the dataset here, and owner_ must not free it a second time when the
  // test ends.
  delete ds_;
  EXPECT_EQ(src->DataSet(), nullptr);
  auto* other = MakeMovements(owner_.get(), {{1, "1", 1, "D"}});
  auto* field = new data::TStringField(owner_.get());
  field->FieldName = "EXTRA";
  EXPECT_THROW(field->SetDataSet(other), rtl::EDatabaseError);  // open: no new fields
  // Closing removes the fields made from the definitions, so after attaching EXTRA it is the one
  // field left.
  other->Close();
  field->SetDataSet(other);
  EXPECT_EQ(other->FieldCount(), 1);  // the dynamic fields went with the close
  // Freeing the field takes it out of the dataset, which would otherwise still count it.
  delete field;
  EXPECT_EQ(other->FieldCount(), 0);
}

}  // namespace
