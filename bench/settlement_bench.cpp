// The definitive settlement end to end, on the demo payroll made N employee-contracts large.
//
// For each size the bench builds the demo database, copies the demo company's employees until
// the run settles at least N contracts (bench/DemoCopies.h), and runs the demo's own batch steps
// with the settlement module in a process of its own: the steps a user takes, the report
// prepared, its PDF written. It prints, per size: the contracts and pages, the seconds from the
// first step to the prepared pages and to the written PDF, the run process's peak memory, and
// per contract the SQL statements SQLite ran and the round trips to the application server.
// Then it checks that every copy's pages equal its original's (bench/PageCheck.h).
//
//   settlement_bench [--contracts N[,N...]] [--profile] [--keep DIR]
//   settlement_bench --compare A.vpr B.vpr
//     --contracts   sizes to run (default 1000,5000,20000,50000)
//     --profile     also the statements that took most of SQLite's time, and the providers and
//                   methods called most
//     --keep DIR    leaves each size's database, prepared report (.vpr) and PDF under DIR
//     --compare     two kept prepared reports page by page, the clock time aside (exit 1 when
//                   they differ): the output of a run before and after a speed change
//
// A benchmark, not a test: it reports figures and judges only the pages.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DemoCopies.h"
#include "bench/Floor.h"
#include "bench/PageCheck.h"
#include "host/Demo.h"
#include "host/Lote.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/qt/report/QtReport.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/rtl/CommandLine.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedBackend.h"

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

double Segundos(Reloj::time_point a, Reloj::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// ------------------------------------------------------------------ the run process

struct TContadores {
  bench::TGrabadorSentencias* Grabador = nullptr;
  int64_t NsGrabando = 0;  // the recording's own time, taken out of the run's figures
  int64_t Sentencias = 0;
  int64_t Idas = 0;  // round trips: provider reads and method calls
  struct Uso {
    int64_t Veces = 0;
    int64_t Ns = 0;
  };
  std::map<std::string, Uso> PorSentencia;    // SQL text -> runs and SQLite's time
  std::map<std::string, int64_t> PorLlamada;  // provider or method -> calls
};

int PerfilSentencia(unsigned tipo, void* ctx, void* p, void* x) {
  if (tipo != SQLITE_TRACE_PROFILE) return 0;
  auto* c = static_cast<TContadores*>(ctx);
  ++c->Sentencias;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
  auto& uso = c->PorSentencia[sql ? sql : "?"];
  ++uso.Veces;
  uso.Ns += static_cast<int64_t>(*static_cast<sqlite3_int64*>(x));
  if (c->Grabador) {
    const auto t0 = std::chrono::steady_clock::now();
    c->Grabador->Grabar(static_cast<sqlite3_stmt*>(p));
    c->NsGrabando +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0)
            .count();
  }
  return 0;
}

// The settlement module's server, counting what crosses it.
class TServidorContado : public data::IAppServer {
 public:
  TServidorContado(std::unique_ptr<appserver::SqliteAppServer> s, TContadores& c)
      : s_(std::move(s)), c_(c) {
    sqlite3_trace_v2(s_->Db().Handle(), SQLITE_TRACE_PROFILE, PerfilSentencia, &c_);
  }
  data::RowSet GetRecords(const std::string& provider, const std::string& text,
                          const std::vector<data::ParamValue>& params) override {
    ++c_.Idas;
    ++c_.PorLlamada[provider];
    return s_->GetRecords(provider, text, params);
  }
  int Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
           std::string& error) override {
    ++c_.Idas;
    ++c_.PorLlamada[method + "()"];
    return s_->Call(method, input, output, error);
  }
  std::string DriverName() const override { return s_->DriverName(); }
  bool BeginSnapshot() override { return s_->BeginSnapshot(); }
  void EndSnapshot() override { s_->EndSnapshot(); }

 private:
  std::unique_ptr<appserver::SqliteAppServer> s_;
  TContadores& c_;
};

// Runs the demo's steps on `base`; writes `<dir>/corrida.pdf`, `<dir>/corrida.vpr` and the
// figures to `<dir>/cifras.txt`. Exit status 0 when one report was prepared.
int Correr(int argc, char** argv, const std::string& base, const std::string& dir) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  rtl::SetCommandLine(std::vector<std::string>{argv[0]});
  QApplication app(argc, argv);
  qtreport::InstallReportBackend();

  TContadores cont;
  appserver::ServerRegistry::Instance().Register(
      appserver::kZudaverServerGuid, appserver::kZudaverServerName, [&cont] {
        appserver::DatabaseOptions opciones;
        opciones.BusyTimeoutMs = appserver::BusyTimeoutMs();
        opciones.CreateIfMissing = false;
        return std::make_unique<TServidorContado>(
            std::make_unique<appserver::SqliteAppServer>(appserver::DatabasePath(), opciones),
            cont);
      });

  host::TOpciones o;
  o.Demo = true;
  o.Base = base;
  o.Modulo = VESPRO_MODULE_PATH;
  std::ostringstream eco;
  host::PrepararBase(o, eco);

  Reloj::time_point inicio{}, preparado{}, pdf{};
  int64_t nsAlPreparar = 0;
  size_t paginas = 0;
  int reportes = 0;
  const std::string rutaPdf = dir + "/corrida.pdf", rutaVpr = dir + "/corrida.vpr";
  report::SetPreviewSinkCallback([&](report::TCustomReport& r) {
    preparado = Reloj::now();
    nsAlPreparar = cont.NsGrabando;
    report::CurrentReportBackend().WritePdf(r.Prepared(), rutaPdf);
    pdf = Reloj::now();
    paginas = r.Prepared().PageCount();
    r.Prepared().SaveToFile(rutaVpr);
    ++reportes;
  });
  vcl::TScriptedBackend ui;
  vcl::ScopedBackend usar(ui);
  std::ostringstream err;
  bench::TGrabadorSentencias grabador(dir + "/sentencias.bin");
  const int rc = host::EjecutarModulo(o, eco, err, [&](host::TModulo&, vcl::TCustomForm& forma) {
    cont = TContadores{};  // loading the module is not part of the run
    cont.Grabador = &grabador;
    inicio = Reloj::now();
    host::EjecutarPasos(forma, o.Pasos, ui);
    cont.Grabador = nullptr;
    return 0;
  });
  report::ClearPreviewSink();
  int errores = 0;
  for (const auto& rec : ui.Records())
    if (rec.kind == vcl::TUiRecord::Kind::MessageBox &&
        rec.text.find("con errores") != std::string::npos)
      ++errores;

  std::ofstream f(dir + "/cifras.txt");
  f << "reportes " << reportes << "\npaginas " << paginas << "\npreparado "
    << Segundos(inicio, preparado) - nsAlPreparar / 1e9 << "\npdf "
    << Segundos(inicio, pdf) - cont.NsGrabando / 1e9 << "\ngrabando " << cont.NsGrabando / 1e9
    << "\nsentencias " << cont.Sentencias << "\nidas " << cont.Idas << "\nerrores " << errores
    << "\n";
  std::vector<std::pair<std::string, TContadores::Uso>> sentencias(cont.PorSentencia.begin(),
                                                                   cont.PorSentencia.end());
  std::sort(sentencias.begin(), sentencias.end(),
            [](auto& a, auto& b) { return a.second.Ns > b.second.Ns; });
  for (size_t i = 0; i < sentencias.size() && i < 12; ++i) {
    std::string sql = sentencias[i].first;
    std::replace(sql.begin(), sql.end(), '\n', ' ');
    f << "sql " << sentencias[i].second.Veces << " " << sentencias[i].second.Ns << " "
      << sql.substr(0, 160) << "\n";
  }
  for (const auto& [nombre, veces] : cont.PorLlamada)
    f << "llamada " << veces << " " << nombre << "\n";
  if (!err.str().empty()) std::cerr << err.str();
  return rc == 0 && reportes == 1 && errores == 0 ? 0 : 1;
}

// The floor of the run kept in `dir`: its statements replayed on its database, its pages drawn
// by a plain QPdfWriter; the seconds of each to `<dir>/suelo.txt`.
int Suelo(int argc, char** argv, const std::string& base, const std::string& dir) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  qtreport::InstallReportBackend();  // the same fonts
  const double sql = bench::RepetirSentencias(base, dir + "/sentencias.bin");
  const double pdf = bench::DibujarPdfSimple(dir + "/corrida.vpr", dir + "/suelo.pdf");
  std::ofstream(dir + "/suelo.txt") << "repeticion " << sql << "\ndibujo " << pdf << "\n";
  return 0;
}

// ------------------------------------------------------------------ the driver

struct TCifras {
  std::map<std::string, double> Valor;
  std::vector<std::string> Sql, Llamadas;
};

TCifras LeerCifras(const std::string& ruta) {
  TCifras c;
  std::ifstream f(ruta);
  std::string clave;
  while (f >> clave) {
    std::string resto;
    std::getline(f, resto);
    if (clave == "sql")
      c.Sql.push_back(resto);
    else if (clave == "llamada")
      c.Llamadas.push_back(resto);
    else
      c.Valor[clave] = std::atof(resto.c_str());
  }
  return c;
}

// A process of the bench (`modo` "--run" or "--floor"): its status and its peak resident memory
// in KiB.
std::pair<int, long> Lanzar(const char* modo, const std::string& base, const std::string& dir) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    execl("/proc/self/exe", "settlement_bench", modo, base.c_str(), dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int estado = 0;
  rusage uso{};
  wait4(pid, &estado, 0, &uso);
  return {WIFEXITED(estado) ? WEXITSTATUS(estado) : 128, uso.ru_maxrss};
}

int Medir(int contratos, bool perfil, const std::string& conservar) {
  const fs::path dir =
      conservar.empty()
          ? fs::temp_directory_path() /
                ("settlement-bench-" + std::to_string(getpid()) + "-" + std::to_string(contratos))
          : fs::path(conservar) / std::to_string(contratos);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string base = (dir / "nomina.db").string();
  appserver::BuildDemoDatabase(base);
  char fecha[16];
  std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", appserver::demo::kPaymentYear,
                appserver::demo::kPaymentMonth, appserver::demo::kPaymentDay);
  const int porCopia = bench::ContratosDeLaCorrida(base, appserver::demo::kCompanyColombia, fecha);
  if (porCopia == 0) throw std::runtime_error("the demo run settles no contract");
  const int copias = std::max(0, (contratos + porCopia - 1) / porCopia - 1);
  const bench::TCopias plan =
      bench::CopiarEmpleados(base, appserver::demo::kCompanyColombia, copias);
  const int enCorrida = porCopia * (copias + 1);

  const auto t0 = Reloj::now();
  const auto [rc, kib] = Lanzar("--run", base, dir.string());
  const double proceso = Segundos(t0, Reloj::now());
  const TCifras c = LeerCifras((dir / "cifras.txt").string());
  auto v = [&](const char* k) {
    auto it = c.Valor.find(k);
    return it == c.Valor.end() ? 0.0 : it->second;
  };
  TCifras suelo;
  if (rc == 0 && Lanzar("--floor", base, dir.string()).first == 0)
    suelo = LeerCifras((dir / "suelo.txt").string());
  const double sql = suelo.Valor["repeticion"], dibujo = suelo.Valor["dibujo"];

  std::string veredicto = "not checked";
  if (rc == 0) {
    report::PreparedReport corrida;
    corrida.LoadFromFile((dir / "corrida.vpr").string());
    const auto r = bench::CompararCopias(corrida, plan);
    veredicto = r.Iguales ? "copies equal (" + std::to_string(r.Grupos) + " employees)"
                          : "COPIES DIFFER: " + std::to_string(r.Diferentes) + "; " + r.Detalle;
  }
  std::printf("%9d %8.0f %10.2f %8.2f %9.2f %9.1f %8.2f %8.2f %8.2f %6.2f %12.1f %12.1f  %s%s\n",
              enCorrida, v("paginas"), v("preparado"), v("pdf"), proceso, kib / 1024.0, sql, dibujo,
              sql + dibujo, sql + dibujo > 0 ? v("pdf") / (sql + dibujo) : 0.0,
              v("sentencias") / enCorrida, v("idas") / enCorrida, rc == 0 ? "" : "RUN FAILED; ",
              veredicto.c_str());
  std::fflush(stdout);
  if (perfil) {
    std::printf("  statements by SQLite time (runs, ms, text):\n");
    for (const auto& s : c.Sql) {
      std::istringstream in(s);
      long long veces = 0, ns = 0;
      in >> veces >> ns;
      std::string texto;
      std::getline(in, texto);
      std::printf("    %8lld %9.1f %s\n", veces, ns / 1e6, texto.c_str());
    }
    std::printf("  round trips by provider or method (calls, name):\n");
    for (const auto& l : c.Llamadas) std::printf("   %s\n", l.c_str());
  }
  if (conservar.empty()) fs::remove_all(dir);
  return rc == 0 && veredicto.rfind("copies equal", 0) == 0 ? 0 : 1;
}

}  // namespace

// Two prepared reports page by page, the clock time aside: a speed change must print the same.
int Comparar(const std::string& a, const std::string& b) {
  report::PreparedReport ra, rb;
  ra.LoadFromFile(a);
  rb.LoadFromFile(b);
  const bench::TCopias ninguna;
  for (size_t p = 0; p < std::max(ra.Pages.size(), rb.Pages.size()); ++p) {
    if (p >= ra.Pages.size() || p >= rb.Pages.size() ||
        bench::PaginaNormalizada(ra.Pages[p], ninguna) !=
            bench::PaginaNormalizada(rb.Pages[p], ninguna)) {
      std::printf("differ from page %zu (%zu pages against %zu)\n", p + 1, ra.Pages.size(),
                  rb.Pages.size());
      return 1;
    }
  }
  std::printf("same %zu pages\n", ra.Pages.size());
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--run") return Correr(1, argv, argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--floor") return Suelo(1, argv, argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--compare") return Comparar(argv[2], argv[3]);
  std::vector<int> tamanos{1000, 5000, 20000, 50000};
  bool perfil = false;
  std::string conservar;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--contracts" && i + 1 < argc) {
      tamanos.clear();
      std::stringstream in(argv[++i]);
      for (std::string n; std::getline(in, n, ',');) tamanos.push_back(std::stoi(n));
    } else if (a == "--profile") {
      perfil = true;
    } else if (a == "--keep" && i + 1 < argc) {
      conservar = fs::absolute(argv[++i]).string();
    } else {
      std::fprintf(stderr,
                   "usage: settlement_bench [--contracts N[,N...]] [--profile] "
                   "[--keep DIR]\n");
      return 2;
    }
  }
  std::printf("%9s %8s %10s %8s %9s %9s %8s %8s %8s %6s %12s %12s  %s\n", "contracts", "pages",
              "prepared_s", "pdf_s", "process_s", "peak_MiB", "replay_s", "draw_s", "floor_s",
              "ratio", "stmts/contr", "trips/contr", "pages check");
  int rc = 0;
  try {
    for (int n : tamanos) rc |= Medir(n, perfil, conservar);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "settlement_bench: %s\n", e.what());
    return 1;
  }
  return rc;
}
