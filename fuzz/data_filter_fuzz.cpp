// Fuzz target for the datasets' filter language: any text either filters a small dataset or
// raises the filter error, leaving the previous filter in force; never a crash or a leak.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Filter.h"
#include "platform/rtl/Exception.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

data::TClientDataSet* MakeDataSet(rtl::TComponent* owner) {
  auto* ds = new data::TClientDataSet(owner);
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NRO_CONT", data::TFieldType::ftString, 12);
  ds->FieldDefs().Add("COD_CONC", data::TFieldType::ftSmallint);
  ds->FieldDefs().Add("FEC_PAGO", data::TFieldType::ftDateTime);
  ds->FieldDefs().Add("ACTIVO", data::TFieldType::ftBoolean);
  ds->FieldDefs().Add("TEX_PROG", data::TFieldType::ftMemo);
  ds->CreateDataSet();
  // Enough records for the indexed path to be taken too.
  for (int i = 0; i < 80; ++i) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(i % 7);
    ds->FieldByName("NRO_CONT").SetAsString(std::to_string(i % 3));
    if (i % 5) ds->FieldByName("COD_CONC").SetAsInteger(i);
    ds->FieldByName("FEC_PAGO").SetAsDateTime(45000.0 + i);
    ds->FieldByName("ACTIVO").SetAsBoolean(i % 2 == 0);
    ds->FieldByName("TEX_PROG").SetAsString("texto " + std::to_string(i));
    ds->Post();
  }
  return ds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rtl::TComponent owner;
  static data::TClientDataSet* ds = MakeDataSet(&owner);
  const std::string text(reinterpret_cast<const char*>(data), size);

  ds->SetFilter("COD_EMPL = 3");
  const int before = ds->RecordCount();
  try {
    ds->SetFilter(text);
    const int n = ds->RecordCount();
    Check(n >= 0 && n <= 80);
    int walked = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++walked;
    Check(walked == n);
  } catch (const data::EFilterError&) {
    Check(ds->Filter() == "COD_EMPL = 3");
    Check(ds->RecordCount() == before);
  }
  ds->SetFilter("");
  Check(ds->RecordCount() == 80);
  return 0;
}
