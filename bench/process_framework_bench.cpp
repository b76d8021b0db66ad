// The process framework's per-item costs: a parameter list through its variant-array form, a
// developer-log line, an error-table row and its packet, and one progress step of the local
// display (its server clock answered in-process).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/data/RemoteServer.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedBackend.h"
#include "platform/vcl/StdCtrls.h"
#include "process_framework/UEstProc.h"
#include "process_framework/uTqsDevLog.h"
#include "process_framework/uTqsParametros.h"

namespace {

// The source list is filled before timing with 2 or 50 parameters. The target is reused, so from
// the second iteration on it is assigned over the contents of the previous one.
void BM_ParametrosIdaYVuelta(benchmark::State& state) {
  TqsParametros lista(nullptr);
  for (int i = 0; i < state.range(0); ++i)
    lista.SetParam("pParam" + std::to_string(i), rtl::Variant(int32_t{i}));
  TqsParametros otra(nullptr);
  for (auto _ : state) {
    rtl::Variant v;
    lista.AssignToVarArray(v);
    otra.AssignFromVarArray(v);
    benchmark::DoNotOptimize(otra.Count());
  }
  // Counts parameters, not round trips: 1,000 iterations with 50 parameters are 50,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParametrosIdaYVuelta)->Arg(2)->Arg(50);

void BM_DevLogAdd(benchmark::State& state) {
  TqsDevLog log(nullptr);
  log.SetEntorno(TTipoEntorno::teCliente);
  log.SetDebugMode(true);
  for (auto _ : state) {
    log.Add("Total", rtl::Variant(1234.5));
    // Bounds the memory of a run whose iteration count the library chooses; the cost of an
    // occasional Clear is spread over thousands of Adds.
    if (log.Lineas().size() > 10000) log.Clear(false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DevLogAdd);

// Both logs are created and destroyed inside the timed loop, so the cost per row includes a share
// of that.
void BM_TablaErroresFilaYPaquete(benchmark::State& state) {
  for (auto _ : state) {
    TqsDevLog log(nullptr);
    for (int i = 0; i < state.range(0); ++i) log.AddError("Sin datos", std::to_string(i), "", "M");
    TqsDevLog otro(nullptr);
    otro.AppendErrors(log.GetXMLErrors());
    benchmark::DoNotOptimize(otro.HayErrores());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TablaErroresFilaYPaquete)->Arg(100);

// Connection and server in one object: AppServer returns the object itself, and any method called
// answers 45000.5, noon of day 45000, with status 0.
class Reloj : public data::IRemoteConnection, public data::IAppServer {
 public:
  data::IAppServer& AppServer() override { return *this; }
  bool Connected() const override { return true; }
  data::RowSet GetRecords(const std::string&, const std::string&,
                          const std::vector<data::ParamValue>&) override {
    return {};
  }
  int Call(const std::string&, const rtl::Variant&, rtl::Variant& out, std::string&) override {
    out = rtl::Variant(rtl::TDateTime(45000.5));
    return 0;
  }
  std::string DriverName() const override { return "ORACLE"; }
};

void BM_PasoDeProgreso(benchmark::State& state) {
  vcl::TScriptedBackend ui;
  // Declared before the form, so the form and the controls it owns are destroyed while this
  // backend is still in place.
  vcl::ScopedBackend usar(ui);
  vcl::TForm form(nullptr);
  auto* barra = new vcl::TGauge(&form);
  auto* a = new vcl::TLabel(&form);
  auto* b = new vcl::TLabel(&form);
  auto* c = new vcl::TLabel(&form);
  auto* d = new vcl::TLabel(&form);
  Reloj reloj;
  const int total = 1000;
  // IniciarEstado receives the controls that the steps report on, so it comes before the first
  // RegistrarAvance, and LiberarEstado runs before the form is destroyed. The pair belongs inside
  // the function because the library may call it several times while it settles the iteration
  // count.
  IniciarEstado(barra, total, a, b, c, d, true);
  ActualizarEstadoProceso(&reloj, 1, 1, barra, a, b, c, 45000.0, d);
  int n = 0;
  for (auto _ : state) {
    // Cycles through 1 to 1000: 999 gives 1000 and 1000 gives 1, so the position never passes the
    // total however many iterations run.
    n = n % total + 1;
    RegistrarAvance("ADM", "VZudaver", 1, 1, 100.0 + n, "Empleado", n, "N", "Copiando", 45000.5,
                    total);
  }
  state.SetItemsProcessed(state.iterations());
  LiberarEstado();
}
BENCHMARK(BM_PasoDeProgreso);

}  // namespace

BENCHMARK_MAIN();
