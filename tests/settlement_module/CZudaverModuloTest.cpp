// The built module CZudaver.ovxl as a host sees it: opened with dlopen, reached only through its
// exports, sharing the application object and the session globals with this executable.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/appserver/DemoData.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/CZudaver.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/settlement_module/BaseDemo.h"

namespace {

namespace fs = std::filesystem;

const std::string kModulo = std::string(VESPRO_BINARY_DIR) + "/lib/CZudaver.ovxl";

// The six objects of the module, in the order of their creation.
const std::vector<std::pair<std::string, std::string>> kObjetos = {
    {"DtmGnLibre", "TDtmGnLibre"},
    {"DtmZudaver", "TDtmZudaver"},
    {"DtmFrReportes", "TDtmFrReportes"},
    {"FrmZudaver", "TFrmZudaver"},
    {"FrmMenu", "TFrmMenu"},
    {"RptZudaLixPe", "TRptZudaLixPe"}};

struct TExports {
  zudaver::TCambiarTamanoW CambiarTamanoW = nullptr;
  zudaver::TCambiarTamano CambiarTamano = nullptr;
  zudaver::TCambiarAltura CambiarAltura = nullptr;
  zudaver::TGetServerW getServerPublicTW = nullptr, getServerNameNetW = nullptr,
                       getServerGuidNetW = nullptr;
  zudaver::TVOpLoadDllW VOpLoadDllW = nullptr;
  zudaver::TGetServer getServerPublicT = nullptr, getServerNameNet = nullptr,
                      getServerGuidNet = nullptr;
  zudaver::TVOpUnLoadDll VOpUnLoadDll = nullptr;
  zudaver::TVOpLoadDll VOpLoadDll = nullptr;
};

template <class F>
void Resolver(void* h, const char* nombre, F& destino) {
  destino = reinterpret_cast<F>(::dlsym(h, nombre));
  ASSERT_NE(destino, nullptr) << nombre;
}

// Told when each watched object is freed.
class TObservador : public rtl::TComponent {
 public:
  std::vector<rtl::TComponent*> liberados;

 protected:
  void Notification(rtl::TComponent* c, rtl::TOperation op) override {
    if (op == rtl::TOperation::opRemove) liberados.push_back(c);
    rtl::TComponent::Notification(c, op);
  }
};

// A folder of its own for each test (the base's): a module copy at a path another test already
// loaded would be that test's module, with its settings.
class ModuloCZudaver : public zudaver_test::BaseDemo {
 protected:
  ModuloCZudaver() : BaseDemo(TBase::Demo, "czudaver") {}
  void SetUp() override {
    antes_ = vcl::Application().ComponentCount();
    Abrir(kModulo);
  }
  // Opens the module at `ruta` (the built one, or a copy with its own settings file beside it).
  void Abrir(const std::string& ruta) {
    h_ = ::dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(h_, nullptr) << ::dlerror();
    Resolver(h_, "CambiarTamanoW", x_.CambiarTamanoW);
    Resolver(h_, "CambiarTamano", x_.CambiarTamano);
    Resolver(h_, "CambiarAltura", x_.CambiarAltura);
    Resolver(h_, "getServerPublicTW", x_.getServerPublicTW);
    Resolver(h_, "getServerNameNetW", x_.getServerNameNetW);
    Resolver(h_, "getServerGuidNetW", x_.getServerGuidNetW);
    Resolver(h_, "VOpLoadDllW", x_.VOpLoadDllW);
    Resolver(h_, "getServerPublicT", x_.getServerPublicT);
    Resolver(h_, "getServerNameNet", x_.getServerNameNet);
    Resolver(h_, "getServerGuidNet", x_.getServerGuidNet);
    Resolver(h_, "VOpUnLoadDll", x_.VOpUnLoadDll);
    Resolver(h_, "VOpLoadDll", x_.VOpLoadDll);
  }
  void TearDown() override {
    if (x_.VOpUnLoadDll) x_.VOpUnLoadDll();
  }

  zudaver::TVentana Cargar(const std::wstring& empresa = L"1", const std::wstring& parametros = L"",
                           const std::wstring& version = L"20.1;2020-09-29") {
    return x_.VOpLoadDll(0, L"TCP", L"VESPRO", L"srv", L"admin", L"clave", empresa, parametros,
                         version);
  }
  // The objects the module added to the application object.
  std::vector<rtl::TComponent*> Objetos() const {
    std::vector<rtl::TComponent*> v;
    for (size_t i = antes_; i < vcl::Application().ComponentCount(); ++i)
      v.push_back(vcl::Application().Components(i));
    return v;
  }
  hostpkg::TFrmFormaProcesos* Principal() const {
    auto* f = rtl::StreamLoader::FindRoot("FrmZudaver");
    return dynamic_cast<hostpkg::TFrmFormaProcesos*>(f);
  }

  size_t antes_ = 0;
  void* h_ = nullptr;
  TExports x_;
};

TEST(ModuloCZudaverSimbolos, ExportsExactlyTheTwelveEntryPoints) {
  FILE* p = ::popen(("nm -D --defined-only " + kModulo).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> nombres;
  char linea[1024];
  while (std::fgets(linea, sizeof linea, p) != nullptr) {
    std::string l(linea);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    const size_t sep = l.rfind(' ');
    if (sep != std::string::npos) nombres.insert(l.substr(sep + 1));
  }
  ASSERT_EQ(::pclose(p), 0);
  const std::set<std::string> esperados(std::begin(zudaver::kExportaciones),
                                        std::end(zudaver::kExportaciones));
  EXPECT_EQ(nombres, esperados);
  EXPECT_EQ(fs::path(kModulo).filename(), "CZudaver.ovxl");
}

TEST_F(ModuloCZudaver, LoadingTheLibraryCreatesNothing) {
  EXPECT_EQ(vcl::Application().ComponentCount(), antes_);
  EXPECT_EQ(rtl::StreamLoader::FindRoot("FrmZudaver"), nullptr);
  // Unloading before any load is harmless too, and so are the resize exports.
  x_.VOpUnLoadDll();
  x_.CambiarTamano(10, 10);
  x_.CambiarAltura(10);
  EXPECT_EQ(vcl::Application().ComponentCount(), antes_);
}

TEST_F(ModuloCZudaver, SessionGlobalsAfterBothLoadEntries) {
  struct Caso {
    bool ancha;  // VOpLoadDllW with pointers to zero-terminated text
    const wchar_t* parametros;
    std::string hpv;
    std::vector<std::string> lista;
    const wchar_t* version;
    std::string versionCliente, fechaCliente;
  };
  const std::vector<std::string> previa = {"left by the host"};
  const Caso casos[] = {
      {true,
       L"P1 \"AND A.COD_EMPL = 5\" P2",
       "AND A.COD_EMPL = 5",
       {"P1", "P2"},
       L"20.1;2020-09-29;x",
       "20.1",
       "2020-09-29"},
      {false,
       L"P1 \"AND A.COD_EMPL = 5\" P2",
       "AND A.COD_EMPL = 5",
       {"P1", "P2"},
       L"20.1;2020-09-29;x",
       "20.1",
       "2020-09-29"},
      {false, L"AND x=1", "AND", {"x=1"}, L"20.1", "20.1", ""},
      {true, L"\"and b=2\" ANDES \"AnD c=3\"", "and b=2", {}, L";2020-09-29", "", "2020-09-29"},
      {true, L"P1 \"abc", "", {"P1", "", "abc"}, L"", "", ""},
      // Blank extra parameters: the splitter does not run.
      {false, L"   ", "   ", previa, L"20.1;", "20.1", ""},
      // Null pointers give empty texts.
      {true, nullptr, "", previa, nullptr, "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ancha ? "VOpLoadDllW " : "VOpLoadDll ") +
                 (c.parametros ? std::to_string(std::wcslen(c.parametros)) : "null"));
    hostpkg::SetParams(previa);
    hostpkg::gStNombProg.clear();
    zudaver::TVentana v = 0;
    if (c.ancha) {
      v = x_.VOpLoadDllW(7, L"TCP", L"VESPRO", L"srv", L"admin", L"cl\u00E1ve", L"1", c.parametros,
                         c.version);
    } else {
      v = x_.VOpLoadDll(7, L"TCP", L"VESPRO", L"srv", L"admin", L"cl\u00E1ve", L"1", c.parametros,
                        c.version);
    }
    EXPECT_NE(v, 0u);
    EXPECT_EQ(hostpkg::gStProtocolo, "TCP");
    EXPECT_EQ(hostpkg::gStAliasCnx, "VESPRO");
    EXPECT_EQ(hostpkg::gStParSrv, "srv");
    EXPECT_EQ(hostpkg::gStParUsu, "admin");
    EXPECT_EQ(hostpkg::gStParPas, "cláve");
    EXPECT_EQ(hostpkg::gStParEmp, "1");
    EXPECT_EQ(hostpkg::gStParHpv, c.hpv);
    EXPECT_EQ(hostpkg::gSlParams, c.lista);
    EXPECT_EQ(hostpkg::gStVersionCliente, c.versionCliente);
    EXPECT_EQ(hostpkg::gStFechaCliente, c.fechaCliente);
    EXPECT_EQ(hostpkg::gStServerName, "VZudaver.VZudaverDmr");
    EXPECT_EQ(hostpkg::gStServerNameNet, "VZudaverBD.VZudaver");
    EXPECT_EQ(hostpkg::gStServerGUID.size(), 38u);
    EXPECT_EQ(hostpkg::gStServerGUIDNet.size(), 38u);
    EXPECT_EQ(hostpkg::gStPublicKeyToken.size(), 16u);
    // Set by the main form's creation handler, and the base form then used the session.
    EXPECT_EQ(hostpkg::gStNombProg, "VZudaver");
    EXPECT_EQ(hostpkg::gStCodiUsua, "ADMIN");
    x_.VOpUnLoadDll();
    EXPECT_EQ(vcl::Application().ComponentCount(), antes_);
  }
}

TEST_F(ModuloCZudaver, CreatesItsObjectsInOrderOwnedByTheApplication) {
  const zudaver::TVentana ventana = Cargar();
  const auto objetos = Objetos();
  ASSERT_EQ(objetos.size(), kObjetos.size());
  for (size_t i = 0; i < objetos.size(); ++i) {
    EXPECT_EQ(objetos[i]->Name(), kObjetos[i].first);
    EXPECT_EQ(objetos[i]->ClassName(), kObjetos[i].second);
    EXPECT_EQ(objetos[i]->Owner(), &vcl::Application());
    // Each is known by its name to the streams loaded after it.
    EXPECT_EQ(rtl::StreamLoader::FindRoot(kObjetos[i].first), objetos[i]) << kObjetos[i].first;
  }
  // The main form is the window handed to the host.
  auto* principal = Principal();
  ASSERT_NE(principal, nullptr);
  EXPECT_EQ(principal, objetos[3]);
  EXPECT_NE(ventana, 0u);
  EXPECT_TRUE(principal->HandleAllocated());
  EXPECT_EQ(principal->Handle(), ventana);
  // The session's server identity is the one the form's connection names, and it is the one
  // under which the application server has the module's server object.
  EXPECT_EQ(principal->DCOMCnction->ServerGUID, hostpkg::gStServerGUID);
  EXPECT_EQ(principal->DCOMCnction->ServerName, hostpkg::gStServerName);
  EXPECT_TRUE(principal->DCOMCnction->Connected());
  EXPECT_TRUE(appserver::ServerRegistry::Instance().IsRegistered(hostpkg::gStServerGUID, ""));
  EXPECT_EQ(principal->Caption(),
            "GESTION ADMON. DE REC. HUMANOS - Nómina - Reporte de Liquidación Orvalia Marsa");
}

TEST_F(ModuloCZudaver, ResizeExportsReachTheBaseForm) {
  Cargar();
  auto* f = Principal();
  ASSERT_NE(f, nullptr);
  x_.CambiarTamano(800, 600);
  EXPECT_EQ(f->Width(), 800);
  EXPECT_EQ(f->Height(), 600);
  x_.CambiarAltura(300);
  EXPECT_EQ(f->Width(), 800);
  EXPECT_EQ(f->Height(), 300);
  x_.CambiarTamanoW(L"1024", L"768");
  EXPECT_EQ(f->Width(), 1024);
  EXPECT_EQ(f->Height(), 768);
  // A text that is not an integer raises the conversion error, first argument first; the form
  // keeps its size.
  struct {
    const wchar_t *ancho, *alto;
    std::string mensaje;
  } malos[] = {{L"12a", L"x", "'12a' is not a valid integer value"},
               {L"5", L"x", "'x' is not a valid integer value"},
               {nullptr, L"5", "'' is not a valid integer value"}};
  for (const auto& m : malos) {
    EXPECT_EQ(
        rtl::testing::ErrorText<rtl::EConvertError>([&] { x_.CambiarTamanoW(m.ancho, m.alto); }),
        m.mensaje)
        << "accepted " << m.mensaje;
    EXPECT_EQ(f->Width(), 1024);
    EXPECT_EQ(f->Height(), 768);
  }
}

TEST_F(ModuloCZudaver, IdentityExports) {
  // Available before any load; the W forms hand out the module's own constant text.
  const wchar_t* p = nullptr;
  const wchar_t* r = x_.getServerNameNetW(&p);
  EXPECT_EQ(r, p);
  EXPECT_STREQ(r, L"VZudaverBD.VZudaver");
  const wchar_t* q = nullptr;
  EXPECT_EQ(x_.getServerNameNetW(&q), r);
  EXPECT_EQ(q, r);
  EXPECT_EQ(x_.getServerNameNetW(nullptr), r);
  EXPECT_EQ(x_.getServerNameNet(), L"VZudaverBD.VZudaver");

  const wchar_t* guid = nullptr;
  const wchar_t* token = nullptr;
  EXPECT_EQ(x_.getServerGuidNetW(&guid), guid);
  EXPECT_EQ(x_.getServerPublicTW(&token), token);
  EXPECT_EQ(x_.getServerGuidNet(), std::wstring(guid));
  EXPECT_EQ(x_.getServerPublicT(), std::wstring(token));
  EXPECT_EQ(x_.getServerGuidNetW(nullptr), guid);
  EXPECT_EQ(x_.getServerPublicTW(nullptr), token);

  // The same values reach the session at load; the address stays the same.
  Cargar();
  EXPECT_EQ(std::wstring(guid),
            std::wstring(hostpkg::gStServerGUIDNet.begin(), hostpkg::gStServerGUIDNet.end()));
  EXPECT_EQ(std::wstring(token),
            std::wstring(hostpkg::gStPublicKeyToken.begin(), hostpkg::gStPublicKeyToken.end()));
  EXPECT_EQ(x_.getServerGuidNetW(nullptr), guid);
  for (const wchar_t* c = token; *c; ++c)
    EXPECT_TRUE((*c >= L'0' && *c <= L'9') || (*c >= L'a' && *c <= L'f'));
}

// The identity values are settings: CZudaver.ini beside the module replaces the defaults.
TEST_F(ModuloCZudaver, IdentityComesFromTheSettingsFileBesideTheModule) {
  const fs::path copia = dir_ / "modulo" / "CZudaver.ovxl";
  fs::create_directories(copia.parent_path());
  fs::copy_file(kModulo, copia);
  std::ofstream(copia.parent_path() / "CZudaver.ini")
      << "[Servidor]\nServerGUIDNet={00000000-1111-2222-3333-444444444444}\n"
         "PublicKeyToken=0123456789abcdef\n";
  Abrir(copia.string());
  EXPECT_EQ(x_.getServerGuidNet(), L"{00000000-1111-2222-3333-444444444444}");
  EXPECT_STREQ(x_.getServerPublicTW(nullptr), L"0123456789abcdef");
  Cargar();
  EXPECT_EQ(hostpkg::gStServerGUIDNet, "{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(hostpkg::gStPublicKeyToken, "0123456789abcdef");
  // The application-server GUID keeps its default, under which the server is registered.
  EXPECT_EQ(hostpkg::gStServerGUID, appserver::kZudaverServerGuid);
}

// Each case loads its own copy of the module: the settings are read once per load.
TEST_F(ModuloCZudaver, AMalformedSettingStopsTheLoadBeforeAnythingIsCreated) {
  struct Caso {
    const char* carpeta;
    const char* ini;
    const char* clave;
  } casos[] = {{"modulo", "[Servidor]\nPublicKeyToken=XYZ\n", "PublicKeyToken"},
               {"modulo2", "[Liquidacion]\nEmpresaAportes=dos\n", "EmpresaAportes"}};
  for (const Caso& c : casos) {
    const fs::path copia = dir_ / c.carpeta / "CZudaver.ovxl";
    fs::create_directories(copia.parent_path());
    fs::copy_file(kModulo, copia);
    std::ofstream(copia.parent_path() / "CZudaver.ini") << c.ini;
    Abrir(copia.string());
    EXPECT_THAT(rtl::testing::ErrorText<rtl::EConvertError>([&] { Cargar(); }),
                ::testing::HasSubstr(c.clave))
        << "loaded with a malformed " << c.clave;
    EXPECT_EQ(vcl::Application().ComponentCount(), antes_);
    x_.VOpUnLoadDll();
  }
}

TEST_F(ModuloCZudaver, UnloadFreesEachObjectOnceInOrder) {
  Cargar();
  const auto objetos = Objetos();
  ASSERT_EQ(objetos.size(), 6u);
  TObservador obs;
  for (auto* o : objetos) obs.FreeNotification(o);
  x_.VOpUnLoadDll();
  // Main form, dialog, report data module, settlement data module, general library, Peru form.
  const std::vector<rtl::TComponent*> orden = {objetos[3], objetos[4], objetos[2],
                                               objetos[1], objetos[0], objetos[5]};
  EXPECT_EQ(obs.liberados, orden);
  EXPECT_EQ(vcl::Application().ComponentCount(), antes_);
  EXPECT_EQ(rtl::StreamLoader::FindRoot("FrmZudaver"), nullptr);
  x_.VOpUnLoadDll();
  EXPECT_EQ(obs.liberados.size(), 6u);
  // Resizing after the unload reaches nothing.
  x_.CambiarTamano(1, 1);
  // And the module loads again.
  EXPECT_NE(Cargar(), 0u);
  EXPECT_EQ(Objetos().size(), 6u);
}

TEST_F(ModuloCZudaver, ACreationFailureReachesTheHostWhichCanStillUnload) {
  const std::string noEsBase = (dir_ / "no-es-una-base.db").string();
  std::ofstream(noEsBase) << "not a database";
  struct {
    std::wstring empresa;
    std::string base;
    std::string mensaje;
  } casos[] = {
      {L"99", base_, "La empresa 99 no está registrada en GN_EMPRE"},
      {L"1", noEsBase, ""},  // the application server cannot open the database
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.base);
    appserver::SetDatabasePath(c.base);
    try {
      Cargar(c.empresa);
      ADD_FAILURE() << "the load succeeded";
    } catch (const rtl::Exception& e) {
      if (!c.mensaje.empty()) {
        EXPECT_EQ(std::string(e.what()), c.mensaje);
      }
    }
    // The data modules created before the main form stay with the application object.
    const auto objetos = Objetos();
    ASSERT_EQ(objetos.size(), 3u);
    EXPECT_EQ(objetos[2]->Name(), "DtmFrReportes");
    EXPECT_EQ(rtl::StreamLoader::FindRoot("FrmZudaver"), nullptr);
    x_.CambiarTamano(100, 100);  // no main form: nothing to size
    x_.VOpUnLoadDll();
    EXPECT_EQ(vcl::Application().ComponentCount(), antes_);
  }
  appserver::SetDatabasePath(base_);
  EXPECT_NE(Cargar(), 0u);
  EXPECT_EQ(Objetos().size(), 6u);
}

}  // namespace
