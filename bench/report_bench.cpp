// A 3,000-page report: 1,000 master rows of three pages each, five memos and two sub-lists per
// row; prepared with Qt's metrics, then written to PDF. Reports the time of each step, the pages
// and the peak resident memory of the process (the prepared pages keep no raster).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/qt/report/QtReport.h"
#include "platform/rtl/Stream.h"

namespace {

// Names tie this text to the code: each DataSet of a TReportDataSet is the name of a table made in
// Fixture, the UserName is what bands and expressions use, and frxBench is looked up after
// loading. StartNewPage puts each master row on a fresh page. At nominal heights a row takes 100
// for its own band, 20 + 60 * 20 + 20 for the accruals and 20 + 60 * 20 for the deductions, 2560
// in all, which spreads over the three pages.
const char* kTemplate = R"(
components:
  - {class: TReportDataSet, name: fDtsEmple, UserName: EMPLE, DataSet: TblEmple}
  - {class: TReportDataSet, name: fDtsDeven, UserName: DEVEN, DataSet: TblDeven, OpenDataSource: false}
  - {class: TReportDataSet, name: fDtsDeduc, UserName: DEDUC, DataSet: TblDeduc, OpenDataSource: false}
  - class: TfrxReport
    name: frxBench
    DataSets: [fDtsEmple, fDtsDeven, fDtsDeduc]
    Variables: {TIT_REPO: "'Liquidación Definitiva'"}
    pages:
      - class: TReportPage
        name: Pg01
        components:
          - class: TReportBand
            name: Cabecera
            Kind: PageHeader
            Height: 40
            components:
              - {class: TReportMemo, name: MTit, Width: 400, Height: 20, Text: "[TIT_REPO]", Font: {Name: Arial, Size: 12, Style: [Bold]}}
              - {class: TReportMemo, name: MPag, Left: 540, Width: 200, Height: 20, Text: "Página: [PAGE#]", HAlign: Right}
          - class: TReportBand
            name: Pie
            Kind: PageFooter
            Height: 20
            components:
              - {class: TReportMemo, name: MPie, Width: 740, Height: 18, Text: "Vespro by Tarsela", HAlign: Center}
          - class: TReportBand
            name: MDDatos
            Kind: MasterData
            DataSet: EMPLE
            StartNewPage: true
            Height: 100
            components:
              - {class: TReportMemo, name: M1, Width: 360, Height: 18, Text: 'Identificación: [EMPLE."cod"]'}
              - {class: TReportMemo, name: M2, Left: 370, Width: 370, Height: 18, Text: 'Nombres: [EMPLE."nom"]'}
              - {class: TReportMemo, name: M3, Top: 20, Width: 360, Height: 18, Text: 'Sueldo: [EMPLE."sue"]', DisplayFormat: "%2.2m"}
              - {class: TReportMemo, name: M4, Left: 370, Top: 20, Width: 370, Height: 18, Text: 'Cargo: [EMPLE."car"]'}
              - {class: TReportMemo, name: M5, Top: 40, Width: 740, Height: 18, Stretch: true, Text: '[EMPLE."obs"]', Frame: {Sides: [All]}}
          - class: TReportBand
            name: HDev
            Kind: Header
            Height: 20
            components:
              - {class: TReportMemo, name: H1, Width: 300, Height: 18, Text: DEVENGADOS, Font: {Name: Arial, Size: 10, Style: [Bold]}}
          - class: TReportBand
            name: DDDeven
            Kind: DetailData
            DataSet: DEVEN
            Height: 20
            OddRowColor: 15329769
            components:
              - {class: TReportMemo, name: D1, Width: 500, Height: 18, Text: '[DEVEN."nom"]'}
              - {class: TReportMemo, name: D2, Left: 540, Width: 200, Height: 18, Text: '[DEVEN."val"]', DisplayFormat: "#,##0.00", HAlign: Right}
          - class: TReportBand
            name: FDev
            Kind: Footer
            Height: 20
            components:
              - {class: TReportMemo, name: F1, Left: 340, Width: 400, Height: 18, Text: 'Total Devengado: [SUM(<DEVEN."val">)]', DisplayFormat: "#,##0.00", HAlign: Right}
          - class: TReportBand
            name: HDed
            Kind: Header
            Height: 20
            components:
              - {class: TReportMemo, name: H2, Width: 300, Height: 18, Text: DEDUCCIONES, Font: {Name: Arial, Size: 10, Style: [Bold]}}
          - class: TReportBand
            name: DDDeduc
            Kind: DetailData
            DataSet: DEDUC
            Height: 20
            components:
              - {class: TReportMemo, name: E1, Width: 500, Height: 18, Text: '[DEDUC."nom"]'}
              - {class: TReportMemo, name: E2, Left: 540, Width: 200, Height: 18, Text: '[DEDUC."val"]', DisplayFormat: "#,##0.00", HAlign: Right}
)";

// Root component that the template is loaded into. Its destructor removes it from the loader's
// roots, so that no entry for a dead module stays behind when a Fixture ends.
class Module : public rtl::TComponent {
 public:
  Module() { SetName("DtmBench"); }
  ~Module() override { rtl::StreamLoader::UnregisterRoot(this); }
};

// The module owns the tables, and rep points to a component found inside it, so neither may be
// used after the Fixture is gone.
struct Fixture {
  Module module;
  report::TfrxReport* rep = nullptr;
  Fixture(int employees) {
    // The name is set at once because the template refers to the tables by name. The lambda
    // captures by reference, which is fine only because it is not kept beyond the constructor.
    auto table = [&](const char* name, std::vector<std::string> fields) {
      auto* t = new report::TReportTable(&module);
      t->SetName(name);
      t->Fields = std::move(fields);
      return t;
    };
    // AddRow gives its values by position, so the order of these fields must match the order of
    // the values in the rows below.
    auto* emp = table("TblEmple", {"cod", "nom", "sue", "car", "obs"});
    auto* dev = table("TblDeven", {"nom", "val"});
    auto* ded = table("TblDeduc", {"nom", "val"});
    for (int i = 0; i < employees; ++i)
      emp->AddRow({1000 + i, "José Peña Núñez " + std::to_string(i), 1250000.0 + i,
                   "Analista de nómina",
                   "Observaciones del contrato de trabajo, que al terminar queda extinguido "
                   "conforme a la ley; se liquidan cesantías, intereses, primas y vacaciones."});
    // Sixty accruals and sixty deductions per employee: three pages each.
    emp->AfterScroll = [dev, ded](report::TReportTable* e) {
      // Past the last row there is no employee to read a code from, so the details stay as they
      // were.
      if (e->Eof()) return;
      // The employee's code goes into each value, so the lists differ between employees: for code
      // 1000 they run from 2000 to 61000 and the accruals total 1,890,000.
      const int base = e->FieldValue("cod").AsInteger();
      for (auto* t : {dev, ded}) {
        // Without this the rows of the previous employee would remain and the lists would grow by
        // sixty at each master row.
        t->Rows.clear();
        for (int k = 0; k < 60; ++k)
          t->AddRow({"Concepto " + std::to_string(k + 1), 1000.0 * (k + 1) + base});
        // Opened here, once refilled, since the template sets OpenDataSource to false for both
        // detail sets.
        t->Open();
      }
    };
    // Loaded last, when the tables named in the template already exist in the module.
    rtl::StreamLoader::Load(&module, kTemplate, "bench");
    rep = dynamic_cast<report::TfrxReport*>(module.FindComponent("frxBench"));
  }
};

// Linux gives ru_maxrss in KiB, so 524288 becomes 512 MiB. It is the high-water mark of the whole
// process and never falls, so a benchmark that runs later also carries the peak of the earlier
// ones.
double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_Prepare3000Pages(benchmark::State& state) {
  // Building the 1,000 employees and loading the template stay outside the timing; the detail rows
  // are filled during preparation and do count.
  Fixture f(1000);
  for (auto _ : state) {
    f.rep->PrepareReport(true);
    benchmark::DoNotOptimize(f.rep->Prepared().PageCount());
  }
  // Read from the prepared report rather than assumed, so a template change that alters the
  // pagination shows up in the output.
  state.counters["pages"] = static_cast<double>(f.rep->Prepared().PageCount());
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_Prepare3000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrepareAndWritePdf3000Pages(benchmark::State& state) {
  Fixture f(1000);
  const std::string path =
      (std::filesystem::temp_directory_path() / "vespro_report_bench.pdf").string();
  // Times preparation and writing together; the cost of the PDF alone is roughly this figure less
  // that of BM_Prepare3000Pages.
  for (auto _ : state) {
    f.rep->PrepareReport(true);
    qtreport::WritePdf(f.rep->Prepared(), path);
  }
  state.counters["pages"] = static_cast<double>(f.rep->Prepared().PageCount());
  // The size has to be read before the file is removed below.
  state.counters["pdf_MiB"] =
      static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = PeakMiB();
  std::filesystem::remove(path);
}
BENCHMARK(BM_PrepareAndWritePdf3000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the QApplication and the report backend must
// exist before any benchmark runs.
int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform when constructed. The final 0 keeps a
  // value already set in the environment, so a caller can choose another platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt gets an argument list of its own, so the command line reaches the benchmark library
  // untouched. QApplication keeps referring to qargc and qargv, so they must outlive it.
  int qargc = 1;
  char name[] = "report_bench";
  char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  qtreport::InstallReportBackend();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The backend and the text measurer are taken out while the QApplication is still alive, as it
  // is destroyed when main returns.
  report::SetReportBackend({});
  report::SetDefaultTextMeasurer(nullptr);
  return 0;
}
