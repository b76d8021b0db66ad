// The application server on SQLite: a run's movement query of 150,000 rows through a provider,
// and 10,000 small keyed queries (the per-employee lookups), each beside the same statement run
// directly on SQLite (prepared per query, and prepared once), so that the provider's own cost per
// query shows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/appserver/DateText.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/SqliteAppServer.h"

namespace {

using appserver::DaySerial;
using data::ParamValue;
using data::TFieldType;
using rtl::Variant;

// World builds the data from these counts and the keyed benchmarks pick employees with kEmployees,
// so the two stay in agreement when a count changes.
constexpr int kEmployees = 1000;
constexpr int kConcepts = 15;
constexpr int kMonths = 10;  // 1000 x 15 x 10 = 150,000 movements
constexpr int kKeyedQueries = 10000;

// Apart from the way parameters are written, this text and the direct one must stay the same, or
// the two benchmarks would measure different work. The direct run also reads its columns by
// position, so their order matters.
const char* const kMovementSql =
    "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
    "A.FEC_ACUM AS FEC_PAGO, A.VAL_ACUM, A.CAN_ACUM "
    "FROM NM_ACUMU A JOIN NM_CONCE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC "
    "WHERE A.COD_EMPR = :P_COD_EMPR AND A.FEC_ACUM BETWEEN :P_FEC_INIC AND :P_FEC_FINA "
    "ORDER BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC DESC, A.COD_CONC";
// The same with SQLite's own parameters, for the direct runs.
const char* const kMovementSqlDirect =
    "SELECT A.COD_EMPL, A.NRO_CONT, B.TIP_CONC, A.COD_CONC, B.NOM_CONC, A.FEC_FINA, "
    "A.FEC_ACUM AS FEC_PAGO, A.VAL_ACUM, A.CAN_ACUM "
    "FROM NM_ACUMU A JOIN NM_CONCE B ON B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC "
    "WHERE A.COD_EMPR = ?1 AND A.FEC_ACUM BETWEEN ?2 AND ?3 "
    "ORDER BY A.COD_EMPL, A.NRO_CONT, B.TIP_CONC DESC, A.COD_CONC";
// Contract and cost centre are joined on their keys, so one employee and contract give one row in
// the data built below. The direct form that follows must change together with this one.
const char* const kKeyedSql =
    "SELECT A.OBS_ERV2, B.NOM_CENP FROM NM_CONTR A JOIN NM_CENTP B ON B.COD_EMPR = A.COD_EMPR "
    "AND B.COD_CENP = A.COD_CENP WHERE A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL "
    "AND A.NRO_CONT = :P_NRO_CONT";
const char* const kKeyedSqlDirect =
    "SELECT A.OBS_ERV2, B.NOM_CENP FROM NM_CONTR A JOIN NM_CENTP B ON B.COD_EMPR = A.COD_EMPR "
    "AND B.COD_CENP = A.COD_CENP WHERE A.COD_EMPR = ?1 AND A.COD_EMPL = ?2 AND A.NRO_CONT = ?3";

// The database shared by all benchmarks, in a temporary directory of its own that is removed at
// the end.
struct World {
  std::string dir;
  std::string path;
  std::unique_ptr<appserver::SqliteAppServer> server;
  World() {
    // mkdtemp writes the generated name over the X's, so it needs a string it may change.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vespro-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    path = dir + "/bench.db";
    server = std::make_unique<appserver::SqliteAppServer>(path);
    appserver::Fixture fx(server->Db());
    // All rows go into one transaction. Committing 150,000 inserts one by one would make the
    // preparation far slower.
    fx.Begin();
    // The concepts get the codes 100 to 114, the first ten of type "I" and the last five of type
    // "E".
    for (int c = 0; c < kConcepts; ++c)
      fx.Insert("NM_CONCE", {{"COD_EMPR", 1},
                             {"COD_CONC", 100 + c},
                             {"NOM_CONC", "CONCEPTO " + std::to_string(c)},
                             {"TIP_CONC", c < 10 ? "I" : "E"}});
    fx.Insert("NM_CENTP", {{"COD_EMPR", 1}, {"COD_CENP", 1}, {"NOM_CENP", "SEDE PRINCIPAL"}});
    for (int e = 0; e < kEmployees; ++e) {
      // The employees are 1000000000 to 1000000999, held as doubles. The keyed benchmarks
      // calculate the code and the contract text "C-<n>" in the same way, so a change here must be
      // made there too.
      double empl = 1000000000.0 + e;
      fx.Insert("NM_CONTR", {{"COD_EMPR", 1},
                             {"COD_EMPL", empl},
                             {"NRO_CONT", "C-" + std::to_string(e)},
                             {"COD_CENP", 1},
                             {"OBS_ERV2", "RUTA " + std::to_string(e % 20)}});
      for (int m = 1; m <= kMonths; ++m)
        for (int c = 0; c < kConcepts; ++c) {
          // Day 28 exists in every month. The same day serves as FEC_ACUM, which the movement
          // query filters on, and as FEC_FINA.
          Variant day(rtl::TDateTime(DaySerial(2026, m, 28)));
          fx.Insert("NM_ACUMU", {{"COD_EMPR", 1},
                                 {"COD_EMPL", empl},
                                 {"NRO_CONT", "C-" + std::to_string(e)},
                                 {"COD_CONC", 100 + c},
                                 {"TIP_NOMI", "N"},
                                 {"FEC_ACUM", day},
                                 {"FEC_INIC", Variant(rtl::TDateTime(DaySerial(2026, m, 1)))},
                                 {"FEC_FINA", day},
                                 {"CAN_ACUM", 30.0},
                                 {"VAL_ACUM", 1000.5 * (c + 1)}});
        }
    }
    fx.Commit();
  }
  ~World() {
    // The server goes first, so that it no longer uses the database when the directory is deleted.
    // The error_code form of remove_all reports a failed deletion without throwing, which matters
    // in a destructor.
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Built at the first call and kept until the program ends. The benchmarks call it ahead of their
// loops, so the filling of the tables is not part of a measured time.
World& TheWorld() {
  static World w;
  return w;
}

// The range covers the whole of 2026, so the movements of all ten months are selected and the
// query returns the full 150,000 rows.
std::vector<ParamValue> MovementParams() {
  return {{"P_COD_EMPR", TFieldType::ftSmallint, data::TParamType::ptInput, Variant(int16_t{1})},
          {"P_FEC_INIC", TFieldType::ftDateTime, data::TParamType::ptInput,
           Variant(rtl::TDateTime(DaySerial(2026, 1, 1)))},
          {"P_FEC_FINA", TFieldType::ftDateTime, data::TParamType::ptInput,
           Variant(rtl::TDateTime(DaySerial(2026, 12, 31)))}};
}

void BM_MovementQuery_Provider(benchmark::State& state) {
  World& w = TheWorld();
  auto params = MovementParams();
  size_t rows = 0;
  for (auto _ : state) {
    auto rs = w.server->GetRecords("DtsPPrenoIngYEgr", kMovementSql, params);
    rows = rs.Rows.size();
    // Keeps the compiler from dropping a result that nobody reads.
    benchmark::DoNotOptimize(rs);
  }
  state.counters["rows"] = static_cast<double>(rows);
  // The rows of one iteration are multiplied by the number of iterations and divided by the time.
  // With 150,000 rows and half a second per iteration it shows 300,000 rows per second.
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// Reads every value into a plain structure, as a minimal client would.
void BM_MovementQuery_DirectSqlite(benchmark::State& state) {
  World& w = TheWorld();
  sqlite3* db = w.server->Db().Handle();
  size_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Prepared inside the loop, so that compiling the statement counts in each iteration.
    sqlite3_prepare_v2(db, kMovementSqlDirect, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, 1);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which is right for literals as
    // they last as long as the program.
    sqlite3_bind_text(st, 2, "2026-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "2026-12-31", -1, SQLITE_STATIC);
    struct Row {
      double empl;
      std::string cont, tip;
      int conc;
      std::string nom, fina, pago;
      double val, can;
    };
    std::vector<Row> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        // A null column has no text pointer and becomes an empty string.
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      out.push_back(Row{sqlite3_column_double(st, 0), text(1), text(2), sqlite3_column_int(st, 3),
                        text(4), text(5), text(6), sqlite3_column_double(st, 7),
                        sqlite3_column_double(st, 8)});
    }
    sqlite3_finalize(st);
    rows = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_KeyedQueries_Provider(benchmark::State& state) {
  World& w = TheWorld();
  int e = 0;
  for (auto _ : state) {
    // The parameters are built inside the loop, so their cost is part of the time per query. The
    // remainder brings the counter back to the first employee after the last, so 10,000 queries
    // visit each of the 1,000 employees ten times.
    std::vector<ParamValue> params{
        {"P_COD_EMPR", TFieldType::ftSmallint, data::TParamType::ptInput, Variant(int16_t{1})},
        {"P_COD_EMPL", TFieldType::ftFloat, data::TParamType::ptInput,
         Variant(1000000000.0 + e % kEmployees)},
        {"P_NRO_CONT", TFieldType::ftString, data::TParamType::ptInput,
         Variant("C-" + std::to_string(e % kEmployees))}};
    auto rs = w.server->GetRecords("DtsPObservaciones", kKeyedSql, params);
    // Any count other than one means that the query and the data no longer agree, and the timing
    // would then be of a different lookup.
    if (rs.Rows.size() != 1) state.SkipWithError("lookup found no row");
    benchmark::DoNotOptimize(rs);
    ++e;
  }
}

// The same lookup prepared, bound and read directly, once per query.
void BM_KeyedQueries_DirectSqlite(benchmark::State& state) {
  World& w = TheWorld();
  sqlite3* db = w.server->Db().Handle();
  int e = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kKeyedSqlDirect, -1, &st, nullptr);
    std::string cont = "C-" + std::to_string(e % kEmployees);
    sqlite3_bind_int(st, 1, 1);
    sqlite3_bind_double(st, 2, 1000000000.0 + e % kEmployees);
    sqlite3_bind_text(st, 3, cont.c_str(), -1, SQLITE_TRANSIENT);
    std::string obs, nom;
    // One step is enough, as the keys lead to a single row.
    if (sqlite3_step(st) == SQLITE_ROW) {
      // The text belongs to the statement and is gone once it is finalized, so it is copied into
      // the string first.
      obs = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      nom = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    } else {
      // The error ends the measuring loop at its next turn, while the rest of this pass still runs
      // and releases the statement.
      state.SkipWithError("lookup found no row");
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(obs);
    ++e;
  }
}

// The same lookup on one statement prepared once, reset and bound again per query: SQLite's own
// cost, which the provider's per-query overhead is measured against.
void BM_KeyedQueries_DirectSqlitePrepared(benchmark::State& state) {
  World& w = TheWorld();
  sqlite3* db = w.server->Db().Handle();
  sqlite3_stmt* st = nullptr;
  // Prepared ahead of the loop, so the time per query holds binding, stepping and reading but no
  // compiling.
  sqlite3_prepare_v2(db, kKeyedSqlDirect, -1, &st, nullptr);
  int e = 0;
  for (auto _ : state) {
    // The previous pass stopped on a row, and SQLite takes no new bindings until the statement is
    // reset. On the first pass this does nothing. The old bindings need no clearing, since all
    // three are set again.
    sqlite3_reset(st);
    std::string cont = "C-" + std::to_string(e % kEmployees);
    sqlite3_bind_int(st, 1, 1);
    sqlite3_bind_double(st, 2, 1000000000.0 + e % kEmployees);
    sqlite3_bind_text(st, 3, cont.c_str(), -1, SQLITE_TRANSIENT);
    std::string obs, nom;
    if (sqlite3_step(st) == SQLITE_ROW) {
      obs = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      nom = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    } else {
      state.SkipWithError("lookup found no row");
    }
    benchmark::DoNotOptimize(obs);
    ++e;
  }
  sqlite3_finalize(st);
}

// The number of iterations is fixed instead of chosen by the library, so provider and direct runs
// repeat the same work: five passes for the large query and 10,000 for the lookups.
BENCHMARK(BM_MovementQuery_Provider)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MovementQuery_DirectSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeyedQueries_Provider)->Unit(benchmark::kMicrosecond)->Iterations(kKeyedQueries);
BENCHMARK(BM_KeyedQueries_DirectSqlite)->Unit(benchmark::kMicrosecond)->Iterations(kKeyedQueries);
BENCHMARK(BM_KeyedQueries_DirectSqlitePrepared)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kKeyedQueries);

}  // namespace

// Supplies the main function, which runs the benchmarks registered above and reads the library's
// command-line options, such as a filter by name.
BENCHMARK_MAIN();
