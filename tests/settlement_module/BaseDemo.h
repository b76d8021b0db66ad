// A fresh payroll database for each settlement test, in a folder of its own, with the
// module's server pointed at it, and every process-wide setting the test changes put back
// when the test ends, in the reverse order of the changes, however the test ends.
//
// This layer needs only the platform (application server, run-time settings, application
// object): the test of the built module, which opens it with dlopen, stands on it too. The
// module loaded in-process is the layer above (ModuloDemo.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appserver/Database.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/Forms.h"
#include "tests/platform/rtl/TempDir.h"

namespace zudaver_test {

// The companies of the demo payroll, as the host passes them to the module.
inline const std::wstring kColombia = std::to_wstring(appserver::demo::kCompanyColombia);
inline const std::wstring kPeru = std::to_wstring(appserver::demo::kCompanyPeru);

// Undo actions, run in the reverse order of their registration when the object goes.
class TDeshacer {
 public:
  TDeshacer() = default;
  ~TDeshacer() { Todo(); }
  TDeshacer(const TDeshacer&) = delete;
  TDeshacer& operator=(const TDeshacer&) = delete;

  void Agregar(std::function<void()> accion) { acciones_.push_back(std::move(accion)); }
  // Runs every action now, the last registered first.
  void Todo() {
    while (!acciones_.empty()) {
      auto accion = std::move(acciones_.back());
      acciones_.pop_back();
      accion();
    }
  }

 private:
  std::vector<std::function<void()>> acciones_;
};

class BaseDemo : public ::testing::Test {
 protected:
  enum class TBase {
    Demo,   // the demo payroll of appserver::BuildDemoDatabase
    Vacia,  // no file yet: the test lays the rows its cases need
  };

  explicit BaseDemo(TBase tipo = TBase::Demo, const std::string& prefijo = "zudaver")
      : carpeta_(prefijo),
        dir_(carpeta_.Path()),
        base_((dir_ / (tipo == TBase::Demo ? "demo.db" : "prueba.db")).string()),
        tipo_(tipo) {
    if (tipo_ == TBase::Demo) appserver::BuildDemoDatabase(base_);
    UsarBase(base_);
    // Read by the module and changed by its company change: each test starts from the
    // process's own.
    const rtl::FormatSettings ajustes = rtl::CurrentFormatSettings();
    deshacer_.Agregar([ajustes] { rtl::SetCurrentFormatSettings(ajustes); });
    Conservar(vcl::Application().Tag);
  }

  // The database the module's server opens (empty: the default one again at the end).
  void UsarBase(const std::string& ruta) {
    appserver::SetDatabasePath(ruta);
    deshacer_.Agregar([] { appserver::SetDatabasePath(""); });
  }
  // The test's database as new: the demo built again, or no file at all.
  void BaseNueva() {
    std::filesystem::remove(base_);
    if (tipo_ == TBase::Demo) appserver::BuildDemoDatabase(base_);
  }
  // Drive C: of the module's paths, a folder of the test's with the program's version folder.
  std::filesystem::path UnidadC() {
    const std::filesystem::path c = dir_ / "C";
    std::filesystem::create_directories(c / "Vespro" / "Version");
    rtl::SetDriveRoot('C', c.string());
    deshacer_.Agregar([] { rtl::SetDriveRoot('C', ""); });
    return c;
  }
  void UsarAjustes(const rtl::FormatSettings& ajustes) { rtl::SetCurrentFormatSettings(ajustes); }
  // The host's command line; the bare program name again at the end.
  void LineaDeComandos(std::vector<std::string> argumentos) {
    rtl::SetCommandLine(std::move(argumentos));
    deshacer_.Agregar([] { rtl::SetCommandLine(std::vector<std::string>{"vespro"}); });
  }
  // A server of the test's own under its GUID, over the test's database unless `fabrica` says.
  void RegistrarServidor(const std::string& guid, const std::string& nombre,
                         appserver::ServerRegistry::Factory fabrica = {}) {
    if (!fabrica) {
      const std::string ruta = base_;
      fabrica = [ruta] { return std::make_unique<appserver::SqliteAppServer>(ruta); };
    }
    appserver::ServerRegistry::Instance().Register(guid, nombre, std::move(fabrica));
    deshacer_.Agregar([guid] { appserver::ServerRegistry::Instance().Unregister(guid); });
  }
  // The variable's present value comes back at the end; `Poner` also gives it one now. For the
  // process's variables (globals, the application object's), which outlive the test object.
  template <class T>
  void Conservar(T& variable) {
    deshacer_.Agregar([&variable, antes = variable] { variable = antes; });
  }
  template <class T, class U>
  void Poner(T& variable, U&& valor) {
    Conservar(variable);
    variable = std::forward<U>(valor);
  }
  // Runs when the test ends, before the settings registered earlier are put back. The test
  // object's own parts are gone by then: an action names no member of it.
  void AlTerminar(std::function<void()> accion) { deshacer_.Agregar(std::move(accion)); }

  void Ejecutar(const std::string& sql) {
    appserver::Database db(base_);
    db.Exec(sql);
  }
  void Insertar(const std::string& tabla, const appserver::FixtureRow& fila) {
    appserver::Database db(base_);
    appserver::Fixture fx(db);
    fx.Insert(tabla, fila);
  }

  rtl::testing::TempDir carpeta_;
  std::filesystem::path dir_;
  std::string base_;

 private:
  TBase tipo_;
  TDeshacer deshacer_;  // after the folder: the settings go back before the folder goes
};

}  // namespace zudaver_test
