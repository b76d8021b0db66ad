// The settlement run's movement list: 150,000 movements (employee, contract, concept, payment
// date, value) of 5,000 employee-contracts, filtered to each employee-contract in turn and
// walked, as the copy into the print list does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/data/ClientDataSet.h"

namespace {

// Keys are derived from an index below kEmployees, so raising it enlarges both the data and the
// number of filters or locates per iteration, while kPerEmployee changes only how many rows each
// filter shows.
constexpr int kEmployees = 5000;
constexpr int kPerEmployee = 30;

// The returned component owns the dataset and ds is a borrowed pointer to it, so the caller must
// hold the owner for as long as it uses ds or a field taken from it.
std::unique_ptr<rtl::TComponent> MakeMovements(data::TClientDataSet*& ds) {
  auto owner = std::make_unique<rtl::TComponent>();
  ds = new data::TClientDataSet(owner.get());
  ds->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  ds->FieldDefs().Add("NRO_CONT", data::TFieldType::ftString, 12);
  ds->FieldDefs().Add("COD_CONC", data::TFieldType::ftSmallint);
  ds->FieldDefs().Add("FEC_PAGO", data::TFieldType::ftDateTime);
  ds->FieldDefs().Add("VAL_ACUM", data::TFieldType::ftFloat);
  ds->CreateDataSet();
  // Looked up once, after CreateDataSet, so that the 150,000 rows do not each pay for five lookups
  // by name.
  auto& empl = ds->FieldByName("COD_EMPL");
  auto& cont = ds->FieldByName("NRO_CONT");
  auto& conc = ds->FieldByName("COD_CONC");
  auto& fec = ds->FieldByName("FEC_PAGO");
  auto& val = ds->FieldByName("VAL_ACUM");
  // Ordered by employee and contract, as the movement query returns them.
  for (int e = 0; e < kEmployees; ++e)
    for (int k = 0; k < kPerEmployee; ++k) {
      ds->Append();
      // The contract follows the parity of the index, so an employee has just one: e = 3 gives
      // employee 1000000003 with contract "2", on 30 consecutive rows.
      empl.SetAsFloat(1000000000.0 + e);
      cont.SetAsString(std::to_string(1 + e % 2));
      // Within an employee k tells the rows apart: concepts 100 to 129, one day each from 45000,
      // values from 0 to 29014.5.
      conc.SetAsInteger(100 + k);
      fec.SetAsDateTime(45000.0 + k);
      val.SetAsFloat(1000.5 * k);
      ds->Post();
    }
  return owner;
}

void BM_BuildMovementList(benchmark::State& state) {
  for (auto _ : state) {
    data::TClientDataSet* ds = nullptr;
    // The owner dies at the end of each iteration, so the measured time covers freeing the 150,000
    // rows as well as building them.
    auto owner = MakeMovements(ds);
    benchmark::DoNotOptimize(ds->RecordCount());
  }
  state.counters["rows"] = kEmployees * kPerEmployee;
}
BENCHMARK(BM_BuildMovementList)->Unit(benchmark::kMillisecond)->Iterations(3);

// 5,000 filters, one per employee-contract, each followed by a walk of the rows it shows.
void BM_FilterEachEmployeeContract(benchmark::State& state) {
  data::TClientDataSet* ds = nullptr;
  // Built before the timing loop, so the figures hold only the filters and the walks.
  auto owner = MakeMovements(ds);
  auto& val = ds->FieldByName("VAL_ACUM");
  // Summed over all iterations and handed to DoNotOptimize at the end, which keeps the compiler
  // from dropping the field reads.
  double total = 0;
  for (auto _ : state) {
    for (int e = 0; e < kEmployees; ++e) {
      // The code is formatted as an int because to_string of a double would append six decimals.
      // For e = 3 the text is (COD_EMPL = 1000000003) AND (NRO_CONT = '2'), which shows 30 rows
      // whose values add up to 1000.5 * 435 = 435217.5.
      ds->SetFilter("(COD_EMPL = " + std::to_string(1000000000 + e) + ") AND (NRO_CONT = '" +
                    std::to_string(1 + e % 2) + "')");
      // First is called explicitly, so the walk does not depend on where SetFilter leaves the
      // cursor; val reads whichever record is current.
      for (ds->First(); !ds->Eof(); ds->Next()) total += val.AsFloat();
    }
  }
  benchmark::DoNotOptimize(total);
  // This flag multiplies the count by the iterations and divides by the measured time: three
  // iterations report 15,000 filters over their total, as filters per second.
  state.counters["filters"] =
      benchmark::Counter(kEmployees, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilterEachEmployeeContract)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same filters after 50,000 others were assigned: the cost per filter must not grow.
void BM_FilterAfterManyFilters(benchmark::State& state) {
  data::TClientDataSet* ds = nullptr;
  auto owner = MakeMovements(ds);
  // Ten passes over 5,000 texts, untimed. They name the employee alone, so none of them equals a
  // text assigned in the timed loop, and comparing this figure with BM_FilterEachEmployeeContract
  // shows what the earlier filters cost.
  for (int i = 0; i < 10; ++i)
    for (int e = 0; e < kEmployees; ++e)
      ds->SetFilter("COD_EMPL = " + std::to_string(1000000000 + e));
  for (auto _ : state) {
    for (int e = 0; e < kEmployees; ++e) {
      ds->SetFilter("(COD_EMPL = " + std::to_string(1000000000 + e) + ") AND (NRO_CONT = '" +
                    std::to_string(1 + e % 2) + "')");
      for (ds->First(); !ds->Eof(); ds->Next()) benchmark::DoNotOptimize(ds->RecNo());
    }
  }
  state.counters["filters"] =
      benchmark::Counter(kEmployees, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilterAfterManyFilters)->Unit(benchmark::kMillisecond)->Iterations(3);

// A filter no index can serve (every record is tested), for comparison: 50 filters.
void BM_FilterFullScan(benchmark::State& state) {
  data::TClientDataSet* ds = nullptr;
  auto owner = MakeMovements(ds);
  for (auto _ : state) {
    for (int e = 0; e < 50; ++e) {
      // Double negation selects the same rows as the two equalities, 30 per filter, but leaves no
      // plain "field = value" term to look up. Rewriting it as equalities would defeat the
      // comparison.
      ds->SetFilter("NOT (COD_EMPL <> " + std::to_string(1000000000 + e) +
                    ") AND NOT (NRO_CONT <> '" + std::to_string(1 + e % 2) + "')");
      benchmark::DoNotOptimize(ds->RecordCount());
    }
  }
  state.counters["filters"] = benchmark::Counter(50, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilterFullScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The employee filter of a definitive run: the saved filter AND one alternative per
// employee-contract with movements, over an employee list of 5,000 employee-contracts.
void BM_EmployeeFilterOfARun(benchmark::State& state) {
  rtl::TComponent owner;
  auto* emp = new data::TClientDataSet(&owner);
  emp->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  emp->FieldDefs().Add("NRO_CONT", data::TFieldType::ftString, 12);
  emp->CreateDataSet();
  // The field name is in lower case here and in upper case in the alternatives, so the filter also
  // relies on names matching without regard to case.
  std::string filter = "(cod_empl > 0) AND (";
  for (int e = 0; e < kEmployees; ++e) {
    emp->Append();
    emp->FieldByName("COD_EMPL").SetAsFloat(1000000000.0 + e);
    emp->FieldByName("NRO_CONT").SetAsString(std::to_string(1 + e % 2));
    emp->Post();
    // Even indexes only, which gives 2,500 alternatives, all with contract '1', and leaves half of
    // the 5,000 rows visible. Skipping the " OR " at e = 0 keeps the list from opening with an
    // operator.
    if (e % 2 == 0) {
      if (e > 0) filter += " OR ";
      filter += "(COD_EMPL = " + std::to_string(1000000000 + e) + " AND NRO_CONT = '" +
                std::to_string(1 + e % 2) + "')";
    }
  }
  filter += ")";
  for (auto _ : state) {
    emp->SetFilter(filter);
    benchmark::DoNotOptimize(emp->RecordCount());
  }
  state.counters["alternatives"] = kEmployees / 2;
  state.counters["filter_KB"] = static_cast<double>(filter.size()) / 1e3;
}
BENCHMARK(BM_EmployeeFilterOfARun)->Unit(benchmark::kMillisecond)->Iterations(5);

// The employee list following the print list: one locate on two keys per employee-contract.
void BM_LocateEachEmployeeContract(benchmark::State& state) {
  rtl::TComponent owner;
  auto* emp = new data::TClientDataSet(&owner);
  emp->FieldDefs().Add("COD_EMPL", data::TFieldType::ftFloat);
  emp->FieldDefs().Add("NRO_CONT", data::TFieldType::ftString, 12);
  emp->CreateDataSet();
  for (int e = 0; e < kEmployees; ++e) {
    emp->Append();
    emp->FieldByName("COD_EMPL").SetAsFloat(1000000000.0 + e);
    emp->FieldByName("NRO_CONT").SetAsString(std::to_string(1 + e % 2));
    emp->Post();
  }
  // The values in the array follow the order of the names in the key list, number first and text
  // second. Each pair exists in the list, so the figure is for locates that find their row.
  for (auto _ : state)
    for (int e = 0; e < kEmployees; ++e)
      benchmark::DoNotOptimize(emp->Locate(
          "cod_empl;nro_cont", rtl::VarArrayOf({1000000000.0 + e, std::to_string(1 + e % 2)})));
  state.counters["locates"] =
      benchmark::Counter(kEmployees, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LocateEachEmployeeContract)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PacketWriteRead(benchmark::State& state) {
  data::TClientDataSet* ds = nullptr;
  auto owner = MakeMovements(ds);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string xml = ds->XMLData();
    bytes = xml.size();
    // The copy is given no field definitions, so its structure has to come from the packet. It is
    // deleted in each iteration because otherwise the copies would pile up under the owner until
    // the function ends.
    auto* copy = new data::TClientDataSet(owner.get());
    copy->SetXMLData(xml);
    benchmark::DoNotOptimize(copy->RecordCount());
    delete copy;
  }
  state.counters["packet_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PacketWriteRead)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
