// The re-query of the general library, as the report events call it for every employee and row:
//   ReConsultar/unchanged  an open dataset given the values it already holds (no server round
//                          trip: only the comparison and the move to the first record), 1,000,000
//                          calls;
//   ReConsultar/changed    a new value every call (close, bind, ask the server, open), 10,000
//                          calls, against an in-memory server (the client's own cost) and against
//                          the application server on SQLite (a real query of the payroll schema).
// Each run reports the server round trips it made, so the unchanged figure shows it made none.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"

namespace {

using V = rtl::Variant;

// A server answering one provider with a few rows, counting the round trips.
class ServidorEnMemoria : public data::IAppServer {
 public:
  data::RowSet Filas;
  int64_t Viajes = 0;
  data::RowSet GetRecords(const std::string&, const std::string&,
                          const std::vector<data::ParamValue>&) override {
    ++Viajes;
    return Filas;
  }
  int Call(const std::string&, const rtl::Variant&, rtl::Variant& output,
           std::string& error) override {
    ++Viajes;
    output = rtl::Variant();
    error.clear();
    return 0;
  }
  std::string DriverName() const override { return "ORACLE"; }
};

class Conexion : public rtl::TComponent, public data::IRemoteConnection {
 public:
  explicit Conexion(data::IAppServer& s) : servidor_(s) {}
  data::IAppServer& AppServer() override { return servidor_; }
  bool Connected() const override { return true; }

 private:
  data::IAppServer& servidor_;
};

// The settlement module's typical query: company, employee and contract.
const char* const kTexto =
    "SELECT COD_EMPL, NRO_CONT, FEC_CESA FROM NM_CESAN\n"
    "WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PFL_COD_EMPL AND NRO_CONT = :PST_NRO_CONT";

struct Escena {
  explicit Escena(data::IAppServer& servidor) : conexion(servidor) {
    lib.reset(vcl::Create<TDtmGnLibre>(nullptr));
    qry = new hostpkg::SClientDataSet(&duenio);
    qry->SetName("QryCesantias");
    qry->ProviderName = "DtsPCesantias";
    qry->SetRemoteServer(&conexion);
    qry->SetCommandText(kTexto);
  }
  Conexion conexion;
  std::unique_ptr<TDtmGnLibre> lib;
  rtl::TComponent duenio;
  hostpkg::SClientDataSet* qry = nullptr;
};

data::RowSet FilasDePrueba() {
  data::RowSet r;
  r.Columns = {{"COD_EMPL", data::TFieldType::ftFloat, 0, false},
               {"NRO_CONT", data::TFieldType::ftString, 12, false},
               {"FEC_CESA", data::TFieldType::ftDateTime, 0, false}};
  for (int i = 0; i < 5; ++i) r.Rows.push_back({V(79876543.0), V("C-004"), V(45000.0 + i)});
  return r;
}

void ReConsultarSinCambios(benchmark::State& state) {
  ServidorEnMemoria servidor;
  servidor.Filas = FilasDePrueba();
  Escena e(servidor);
  const std::vector<V> valores = {V(int16_t(1)), V(79876543.0), V("C-004")};
  e.lib->ReConsultar(e.qry, valores);
  const int64_t antes = servidor.Viajes;
  for (auto _ : state) {
    e.lib->ReConsultar(e.qry, valores);
    benchmark::DoNotOptimize(e.qry->RecNo());
  }
  state.counters["round_trips"] = static_cast<double>(servidor.Viajes - antes);
}
BENCHMARK(ReConsultarSinCambios)
    ->Name("ReConsultar/unchanged")
    ->Iterations(1000000)
    ->Unit(benchmark::kNanosecond);

void ReConsultarConCambios(benchmark::State& state) {
  ServidorEnMemoria servidor;
  servidor.Filas = FilasDePrueba();
  Escena e(servidor);
  double empleado = 1;
  const int64_t antes = servidor.Viajes;
  for (auto _ : state) {
    e.lib->ReConsultar(e.qry, {V(int16_t(1)), V(empleado), V("C-004")});
    empleado += 1;
    benchmark::DoNotOptimize(e.qry->RecNo());
  }
  state.counters["round_trips"] = static_cast<double>(servidor.Viajes - antes);
}
BENCHMARK(ReConsultarConCambios)
    ->Name("ReConsultar/changed/in_memory_server")
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

void ReConsultarConCambiosSqlite(benchmark::State& state) {
  const auto ruta = std::filesystem::temp_directory_path() / "reconsultar_bench.db";
  std::filesystem::remove(ruta);
  int64_t viajes = 0;
  {
    appserver::SqliteAppServer servidor(ruta.string());
    {
      appserver::Fixture fx(servidor.Db());
      fx.Begin();
      for (int i = 0; i < 200; ++i)
        fx.Insert("NM_CESAN", {{"COD_EMPR", 1},
                               {"RMT_CESA", i + 1},
                               {"COD_EMPL", 1000.0 + i % 50},
                               {"NRO_CONT", "C-004"},
                               {"FEC_CESA", rtl::TDateTime(45000.0 + i)}});
      fx.Commit();
    }
    servidor.RegisterTextProvider("DtsPCesantias");
    Escena e(servidor);
    e.qry->AfterOpen = [&viajes](data::TDataSet*) { ++viajes; };
    double empleado = 1000;
    for (auto _ : state) {
      e.lib->ReConsultar(e.qry, {V(int16_t(1)), V(empleado), V("C-004")});
      empleado = empleado >= 1049 ? 1000 : empleado + 1;
      benchmark::DoNotOptimize(e.qry->RecordCount());
    }
  }
  state.counters["round_trips"] = static_cast<double>(viajes);
  std::filesystem::remove(ruta);
}
BENCHMARK(ReConsultarConCambiosSqlite)
    ->Name("ReConsultar/changed/sqlite_server")
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
