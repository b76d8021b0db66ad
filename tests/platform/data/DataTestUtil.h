// Small builders shared by the data-layer tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Component.h"

namespace datatest {

// Movements: COD_EMPL float, NRO_CONT text 12, VAL_ACUM float, TIP_CONC text 1.
struct Movement {
  double empl;
  const char* cont;
  double value;
  const char* tip;
};

inline data::TClientDataSet* MakeMovements(rtl::TComponent* owner,
                                           const std::vector<Movement>& rows) {
  auto* ds = new data::TClientDataSet(owner);
  ds->SetName("CdsMov");
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NRO_CONT", data::TFieldType::ftString, 12);
  ds->FieldDefs().Add("VAL_ACUM", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("TIP_CONC", data::TFieldType::ftString, 1);
  ds->CreateDataSet();
  for (const Movement& m : rows) {
    ds->Append();
    ds->FieldByName("COD_EMPL").SetAsFloat(m.empl);
    ds->FieldByName("NRO_CONT").SetAsString(m.cont);
    ds->FieldByName("VAL_ACUM").SetAsFloat(m.value);
    if (m.tip) ds->FieldByName("TIP_CONC").SetAsString(m.tip);
    ds->Post();
  }
  ds->First();
  return ds;
}

// The values of one field over the visible records, walking from the first.
inline std::vector<std::string> Column(data::TDataSet& ds, const std::string& field) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(field).AsString());
  return out;
}

}  // namespace datatest
