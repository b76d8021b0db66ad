// Fuzz target for the XML data-packet reader: any text either loads into a client dataset (and
// then writes back a packet that loads to the same packet) or raises the packet error and
// leaves the dataset as it was; never a crash or a leak.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Exception.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rtl::TComponent owner;
  auto* ds = new data::TClientDataSet(&owner);
  ds->FieldDefs().Add("Tipo", data::TFieldType::ftString, 25);
  ds->FieldDefs().Add("Fecha", data::TFieldType::ftDateTime);
  ds->CreateDataSet();
  ds->Append();
  ds->FieldByName("Tipo").SetAsString("ERROR");
  ds->FieldByName("Fecha").SetAsDateTime(45358.5);
  ds->Post();
  const std::string original = ds->XMLData();

  const std::string xml(reinterpret_cast<const char*>(data), size);
  try {
    ds->SetXMLData(xml);
  } catch (const rtl::EDatabaseError&) {
    Check(ds->Active());
    Check(ds->XMLData() == original);
    return 0;
  }
  const std::string written = ds->XMLData();
  auto* again = new data::TClientDataSet(&owner);
  again->SetXMLData(written);
  Check(again->XMLData() == written);
  Check(again->RecordCount() == ds->RecordCount());
  return 0;
}
