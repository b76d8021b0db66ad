/*
 * Checks the XML packets in which a client dataset stores its structure and records. Datasets are
 * filled, written with XMLData or SaveToFile, read into other datasets and compared value by value
 * and as whole text. Packets that are damaged, foreign or do not fit the fields must raise and
 * leave the receiving dataset with the records it had. The file tests also look at what remains
 * after a failed load and after saving over an existing file. Components belong to a local owner,
 * which frees them when the test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/data/DataTestUtil.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/platform/rtl/TempDir.h"

using data::TClientDataSet;
using data::TFieldType;
using rtl::Variant;

namespace {

// One field type with the values to carry through a packet. size is the width given to the field
// definition, 0 for the types listed without one.
struct TypeCase {
  TFieldType type;
  int size;
  std::vector<Variant> values;  // one record each; Null included where it matters
};

// Values are chosen at the edges of each type. -9007199254740993 lies one past the range in which
// a double holds every whole number, so a detour through floating point would change it. The
// smallest int32 is written as a subtraction because 2147483648 does not fit an int. 1899-12-30 is
// day zero of TDateTime, which makes the 1850 value negative. Binary strings are given their
// length, as a plain literal would end at the first zero byte.
std::vector<TypeCase> EveryType() {
  return {
      {TFieldType::ftString,
       60,
       {Variant("O'Brien \"el\" <jefe> & cía"), Variant("línea 1\r\nlínea 2\nfin\t."), Variant(""),
        Variant::Null(), Variant("  espacios  ")}},
      {TFieldType::ftFixedChar, 8, {Variant("ADM     "), Variant("X")}},
      {TFieldType::ftWideString, 10, {Variant("ñandú€")}},
      {TFieldType::ftShortint, 0, {Variant(int16_t{-128}), Variant(int16_t{127})}},
      {TFieldType::ftByte, 0, {Variant(uint8_t{255})}},
      {TFieldType::ftSmallint, 0, {Variant(int16_t{-32768}), Variant(int16_t{32767})}},
      {TFieldType::ftWord, 0, {Variant(uint16_t{65535})}},
      {TFieldType::ftInteger, 0, {Variant(int32_t{-2147483647 - 1}), Variant(int32_t{7})}},
      {TFieldType::ftLongWord, 0, {Variant(uint32_t{4294967295u})}},
      {TFieldType::ftLargeint, 0, {Variant(int64_t{-9007199254740993})}},
      {TFieldType::ftFloat,
       0,
       {Variant(0.1), Variant(-1234567.891), Variant(1e-300), Variant(9876543210.0),
        Variant(1.0 / 3.0)}},
      {TFieldType::ftCurrency, 0, {Variant(1234.5678)}},
      {TFieldType::ftBoolean, 0, {Variant(true), Variant(false)}},
      {TFieldType::ftDate, 0, {Variant(rtl::TDateTime(45358.0)), Variant(rtl::TDateTime(-700.0))}},
      {TFieldType::ftTime, 0, {Variant(rtl::TDateTime(0.5))}},
      {TFieldType::ftDateTime,
       0,
       {Variant(rtl::EncodeDateTime(2024, 3, 7, 9, 5, 0, 250)),
        Variant(rtl::EncodeDateTime(1899, 12, 30, 23, 59, 59, 999)),
        Variant(rtl::EncodeDateTime(1850, 6, 1, 12, 0, 0, 1))}},
      {TFieldType::ftMemo, 0, {Variant(std::string(5000, 'x') + "\n\"ñ\"")}},
      {TFieldType::ftBlob, 0, {Variant(std::string("\x89PNG\r\n\x1a\n\0\xff", 10)), Variant("")}},
      {TFieldType::ftGraphic, 0, {Variant(std::string("GIF89a\0\1\2", 9))}},
  };
}

TEST(DataPacketTest, EveryFieldTypeRoundTrips) {
  rtl::SetCurrentFormatSettings(rtl::FormatSettings{});
  for (const TypeCase& c : EveryType()) {
    SCOPED_TRACE(data::FieldTypeName(c.type));
    rtl::TComponent owner;
    auto* a = new TClientDataSet(&owner);
    // F carries the value under test. K numbers the records and is required, which shows that this
    // flag travels in the packet as well.
    a->FieldDefs().Add("F", c.type, c.size, false);
    a->FieldDefs().Add("K", TFieldType::ftInteger, 0, true);
    a->CreateDataSet();
    int k = 0;
    for (const Variant& v : c.values) {
      a->Append();
      a->FieldByName("F").SetValue(v);
      a->FieldByName("K").SetAsInteger(++k);
      a->Post();
    }
    const std::string xml = a->XMLData();
    // Has no field definitions of its own: its fields, widths and flags all come from the packet.
    auto* b = new TClientDataSet(&owner);
    b->SetXMLData(xml);
    ASSERT_EQ(b->FieldCount(), 2);
    EXPECT_EQ(b->FieldByName("F").DataType(), c.type);
    EXPECT_EQ(b->FieldByName("F").Size, a->FieldByName("F").Size);
    EXPECT_TRUE(b->FieldByName("K").Required);
    // Must stop the test on a difference, because the loop below watches the end of a alone while
    // moving both cursors.
    ASSERT_EQ(b->RecordCount(), a->RecordCount());
    for (a->First(), b->First(); !a->Eof(); a->Next(), b->Next()) {
      const Variant va = a->FieldByName("F").Value(), vb = b->FieldByName("F").Value();
      // Keeps null and the empty text apart; the ftString row holds one of each.
      EXPECT_EQ(va.IsNull(), vb.IsNull());
      if (!va.IsNull()) {
        // The type is compared as well as the text, since an int16 7 and an int32 7 read the same
        // as strings.
        EXPECT_EQ(va.Type(), vb.Type());
        EXPECT_EQ(va.AsString(), vb.AsString());
        // Equal text could hide digits lost in formatting, so numbers and dates are compared as
        // doubles too. Other values are left out because their text need not be a number.
        if (va.IsNumeric() || va.Type() == rtl::VarType::Date) {
          EXPECT_EQ(va.AsDouble(), vb.AsDouble());  // bit for bit
        }
      }
    }
    // Writing the packet again also covers what the loop does not look at, such as the order and
    // form of the structure part.
    EXPECT_EQ(b->XMLData(), xml);  // and writes back the same packet
  }
}

// The packet is compared as one string, so the order of attributes and the spacing count. A null
// value has no attribute, which turns the second record into an empty ROW. In 09:05:00250 the
// seconds, 00, are followed by the milliseconds, 250, with no separator.
TEST(DataPacketTest, FormatIsTheClientDatasetPacket) {
  data::RowSet rs;
  rs.Columns = {{"Tipo", TFieldType::ftString, 25, false},
                {"Fecha", TFieldType::ftDateTime, 0, false}};
  rs.Rows = {{Variant("ERROR"), Variant(rtl::EncodeDateTime(2024, 3, 7, 9, 5, 0, 250))},
             {Variant::Null(), Variant::Null()}};
  const std::string xml = data::WriteDataPacket(rs);
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"Tipo\" fieldtype=\"string\" WIDTH=\"25\"/><FIELD "
            "attrname=\"Fecha\" fieldtype=\"dateTime\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW Tipo=\"ERROR\" Fecha=\"20240307T09:05:00250\"/><ROW/></ROWDATA></DATAPACKET>");
}

// A packet that must be refused, with a piece of the message expected for it.
struct BadPacket {
  std::string xml;
  const char* message_part;
};

TEST(DataPacketTest, TruncatedOrForeignPacketsRaiseAndChangeNothing) {
  rtl::TComponent owner;
  auto* ds = datatest::MakeMovements(&owner, {{1, "1", 10, "D"}, {2, "1", 20, "E"}});
  const std::string good = ds->XMLData();
  // The cases go from the outside in: text cut in half, well-formed XML with another root, missing
  // sections, then faults in fields and values. 70000 is over 32767, the most an i2 holds, and
  // 20240230 has the right form but is no date. A and a count as the same field name.
  const std::vector<BadPacket> cases = {
      {good.substr(0, good.size() / 2), "Paquete de datos XML no válido"},
      {"", "Paquete de datos XML no válido"},
      {"<html><body>hola</body></html>", "no es un paquete de datos"},
      {"<DATAPACKET><ROWDATA/></DATAPACKET>", "falta METADATA/FIELDS"},
      {"<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>", "falta ROWDATA"},
      {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"r16\"/></FIELDS>"
       "</METADATA><ROWDATA/></DATAPACKET>",
       "tipo de campo desconocido 'r16'"},
      {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i2\"/></FIELDS>"
       "</METADATA><ROWDATA><ROW A=\"70000\"/></ROWDATA></DATAPACKET>",
       "valor '70000' no válido para el campo 'A'"},
      {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"date\"/></FIELDS>"
       "</METADATA><ROWDATA><ROW A=\"20240230\"/></ROWDATA></DATAPACKET>",
       "valor '20240230' no válido"},
      {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS>"
       "</METADATA><ROWDATA><ROW B=\"1\"/></ROWDATA></DATAPACKET>",
       "campo desconocido 'B'"},
      {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD "
       "attrname=\"a\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
       "campo 'a' repetido"},
  };
  for (const BadPacket& c : cases) {
    // The first 60 characters are enough to tell the cases apart without printing a whole packet.
    SCOPED_TRACE(c.xml.substr(0, 60));
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { ds->SetXMLData(c.xml); }),
                ::testing::HasSubstr(c.message_part))
        << "no error";
    // One dataset serves all the cases, so it must come out of each failure open and with the same
    // content, ready for the next.
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->XMLData(), good);
  }
}

TEST(DataPacketTest, PacketsThatDoNotFitPersistentFieldsChangeNothing) {
  const std::string head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  // These packets are sound in themselves; the fields of the receiver refuse them. The first lacks
  // a column, the second has a number where text is expected. The third passes the check of types,
  // since an i4 column may fill a smallint field, and fails later on the value 70000.
  const std::vector<BadPacket> cases = {
      {head + "<FIELD attrname=\"OTRO\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS></METADATA>"
              "<ROWDATA><ROW OTRO=\"x\"/></ROWDATA></DATAPACKET>",
       "CdsDst: Campo 'NOM_EMPL' no encontrado"},
      {head + "<FIELD attrname=\"NOM_EMPL\" fieldtype=\"r8\"/><FIELD attrname=\"COD_CONC\" "
              "fieldtype=\"i2\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
       "Tipo incompatible para el campo 'NOM_EMPL'"},
      {head + "<FIELD attrname=\"NOM_EMPL\" fieldtype=\"string\" WIDTH=\"9\"/><FIELD "
              "attrname=\"COD_CONC\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW "
              "NOM_EMPL=\"Eva\" COD_CONC=\"70000\"/></ROWDATA></DATAPACKET>",
       "70000 no es un valor válido para el campo 'COD_CONC'"},
  };
  rtl::TComponent owner;
  auto* dst = new TClientDataSet(&owner);
  // Named because the first expected message starts with "CdsDst: ".
  dst->SetName("CdsDst");
  auto* name = new data::TStringField(&owner);
  name->FieldName = "NOM_EMPL";
  name->SetDataSet(dst);
  auto* conc = new data::TSmallintField(&owner);
  conc->FieldName = "COD_CONC";
  conc->SetDataSet(dst);
  // Comes after both fields are attached, as an open dataset accepts no more.
  dst->CreateDataSet();
  dst->Append();
  name->SetAsString("Ana");
  conc->SetAsInteger(5);
  dst->Post();
  for (const BadPacket& c : cases) {
    SCOPED_TRACE(c.message_part);
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { dst->SetXMLData(c.xml); }),
                ::testing::HasSubstr(c.message_part))
        << "no error";
    // Even the packet that fails at a value, after its structure was accepted, leaves the old
    // record in place.
    EXPECT_EQ(dst->RecordCount(), 1);
    EXPECT_EQ(name->AsString(), "Ana");
  }
  // A packet that fits replaces the records and keeps the persistent fields.
  dst->SetXMLData(head +
                  "<FIELD attrname=\"NOM_EMPL\" fieldtype=\"string\" WIDTH=\"9\"/><FIELD "
                  "attrname=\"COD_CONC\" fieldtype=\"i4\"/><FIELD attrname=\"X\" "
                  "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW NOM_EMPL=\"Eva\" "
                  "COD_CONC=\"7\" X=\"1\"/></ROWDATA></DATAPACKET>");
  // Column X is in the packet but has no persistent field, so it is not shown.
  EXPECT_EQ(dst->FieldCount(), 2);
  EXPECT_EQ(name->AsString(), "Eva");
  EXPECT_EQ(conc->AsInteger(), 7);
}

TEST(DataPacketTest, PacketsHoldEveryRecordAndFilesKeepThem) {
  rtl::TComponent owner;
  auto* ds = datatest::MakeMovements(&owner, {{1, "1", 10, "D"}, {2, "1", 20, "E"}});
  // Leaves one of the two records visible. The copy must still receive both, since a packet
  // ignores the filter.
  ds->SetFilter("COD_EMPL = 2");
  auto* copy = new TClientDataSet(&owner);
  copy->SetXMLData(ds->XMLData());
  EXPECT_EQ(copy->RecordCount(), 2);

  rtl::testing::TempDir dir;  // of its own: the whole-binary run of this test goes on beside it
  const std::string path = dir / "data_packet_test.xml";
  copy->SaveToFile(path);
  auto* again = new TClientDataSet(&owner);
  again->LoadFromFile(path);
  EXPECT_EQ(datatest::Column(*again, "VAL_ACUM"), (std::vector<std::string>{"10", "20"}));
  std::remove(path.c_str());
  // The file is gone, so loading fails while opening it, and the records loaded before stay.
  EXPECT_THROW(again->LoadFromFile(path), rtl::EInOutError);
  EXPECT_EQ(again->RecordCount(), 2);
}

// A packet file another program may be reading is replaced whole, never rewritten where it is.
TEST(DataPacketTest, SavingOverAPacketFileLeavesItsReadersTheEarlierPacket) {
  rtl::TComponent owner;
  auto* ds = datatest::MakeMovements(&owner, {{1, "1", 10, "D"}});
  rtl::testing::TempDir dir;
  const std::string path = dir / "data_packet_replace.xml";
  const std::string reader = path + ".lector";
  ds->SaveToFile(path);
  // The second name is a hard link to the same file. Writing into that file would show through
  // both names; putting a new file at path leaves the link on the old one. If the link cannot be
  // made the test stops here.
  ASSERT_EQ(::link(path.c_str(), reader.c_str()), 0);
  ds->Append();
  ds->FieldByName("COD_EMPL").SetAsFloat(2);
  ds->Post();
  ds->SaveToFile(path);
  // Loads both files in turn, each load replacing the records of the one before: two from the new
  // file, one from the old.
  auto* again = new TClientDataSet(&owner);
  again->LoadFromFile(path);
  EXPECT_EQ(again->RecordCount(), 2);
  again->LoadFromFile(reader);
  EXPECT_EQ(again->RecordCount(), 1);
}

}  // namespace
