/*
 * Holds the session globals and drives the start of the base process form. InitializeComponents
 * registers the stream classes, loads the form's stream and looks up its components; FormCreate
 * then reads the globals, connects the server, fills the company selector and makes the chosen
 * company current. The globals must therefore be written before FormCreate runs. Later choices in
 * the selector go through the same cmbEmpresaChange.
 */
#include "platform/host_packages/Ugnproce.h"

#include <unistd.h>

#include <cctype>
#include <ctime>

#include "embedded/platform/host_packages/UFrmFormaProcesos.yaml.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/VNotas.h"
#include "platform/host_packages/VSDBQbe.h"
#include "platform/host_packages/VsFecha.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"

namespace hostpkg {

std::string gStProtocolo;
std::string gStAliasCnx;
std::string gStParSrv;
std::string gStParUsu;
std::string gStParPas;
std::string gStParEmp;
std::string gStParHpv;
std::vector<std::string> gSlParams;
std::string gStVersionCliente;
std::string gStFechaCliente;
std::string gStServerGUID;
std::string gStServerName;
std::string gStServerGUIDNet;
std::string gStServerNameNet;
std::string gStPublicKeyToken;
std::string gStNombProg;
std::string gStCodiUsua;
// Zero means that no id has been given yet; FormCreate replaces it once and later forms keep the
// same id.
int32_t gInSessionID = 0;
std::string gStDriver;
bool gBoUsuaAudi = false;
std::string gStParPerCon;

// Replaces the whole list. It is parsed in FormCreate, so a call after that changes nothing on a
// form already created.
void SetParams(std::vector<std::string> params) {
  gSlParams = std::move(params);
}

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Reports a missing component while the form loads, by name, so the event handlers can use the
// member pointers without testing them.
template <class T>
T* Need(rtl::TComponent* form, const char* name) {
  auto* c = form->Find<T>(name);
  if (!c) throw rtl::EParserError(form->Describe() + ": falta el componente " + name);
  return c;
}

}  // namespace

void RegisterStreamClasses() {
  vcl::RegisterStreamClasses();
  data::RegisterStreamClasses();
  // This class is also registered by its own file during static initialization, with the same name
  // and type.
  rtl::StreamLoader::RegisterClass<SDCOMConnection>("SDCOMConnection");
  rtl::StreamLoader::RegisterClass<TVsFecha>("TVsFecha");
  rtl::StreamLoader::RegisterClass<TVNotas>("TVNotas");
  rtl::StreamLoader::RegisterClass<TVSDBQbe>("TVSDBQbe");
}

TFrmFormaProcesos::TFrmFormaProcesos(rtl::TComponent* owner) : vcl::TForm(owner) {
  // The stream binds events by these names, so they are registered before it is loaded. The
  // lambdas call virtual methods, so an override in a derived form is the one that runs.
  RegisterMethod<void(rtl::TComponent*)>("FormCreate",
                                         [this](rtl::TComponent* s) { FormCreate(s); });
  RegisterMethod<void(rtl::TComponent*)>("cmbEmpresaChange",
                                         [this](rtl::TComponent* s) { cmbEmpresaChange(s); });
}

TFrmFormaProcesos::~TFrmFormaProcesos() = default;

void TFrmFormaProcesos::InitializeComponents() {
  // The loader can only create classes it knows, so registration comes before LoadStream, and the
  // lookups come after it.
  RegisterStreamClasses();
  LoadStream(embedded::platform_host_packages_UFrmFormaProcesos_yaml, "UFrmFormaProcesos.yaml");
  DCOMCnction = Need<SDCOMConnection>(this, "DCOMCnction");
  cmbEmpresa = Need<vcl::TComboBox>(this, "cmbEmpresa");
  CdsGnEmpre = Need<SClientDataSet>(this, "CdsGnEmpre");
  VSDBQbe1 = Need<TVSDBQbe>(this, "VSDBQbe1");
  BitBtnAcepta = Need<vcl::TBitBtn>(this, "BitBtnAcepta");
  NotasVespro = Need<TVNotas>(this, "NotasVespro");
  QryConsulta = Need<SClientDataSet>(this, "QryConsulta");
  StbRegistros = Need<vcl::TStatusBar>(this, "StbRegistros");
  MnuPrincipal = Need<vcl::TMainMenu>(this, "MnuPrincipal");
  MniAyuda = Need<vcl::TMenuItem>(this, "MniAyuda");
}

void TFrmFormaProcesos::FormCreate(rtl::TComponent*) {
  gStCodiUsua = rtl::UpperCase(Trim(gStParUsu));
  if (gStParPerCon.empty()) gStParPerCon = "N";
  // Entries look like "percon = s", read here as PERCON and S. Those without "=" are skipped, and
  // when a key is repeated the last one wins.
  for (const std::string& p : gSlParams) {
    const auto eq = p.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = rtl::UpperCase(Trim(p.substr(0, eq)));
    const std::string value = rtl::UpperCase(Trim(p.substr(eq + 1)));
    if (key == "PERCON") gStParPerCon = value;
    if (key == "AUDI") gBoUsuaAudi = value == "S";
  }
  // The remainder lies between 0 and 0x7FFFFFFD, so adding 1 gives 1 to 0x7FFFFFFE: never zero,
  // which means unset, and within int32_t.
  if (gInSessionID == 0)
    gInSessionID = static_cast<int32_t>(
        (static_cast<uint64_t>(std::time(nullptr)) * 31u + static_cast<uint64_t>(getpid())) %
            0x7FFFFFFEu +
        1u);
  // The globals serve only when the stream names neither a GUID nor a name; the two are never
  // mixed.
  if (DCOMCnction->ServerGUID.empty() && DCOMCnction->ServerName.empty()) {
    DCOMCnction->ServerGUID = gStServerGUID;
    DCOMCnction->ServerName = gStServerName;
  }
  // Must be set before Open, which hands the session to the server it creates. Open does nothing
  // on a connection that is already up.
  DCOMCnction->Session = {gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas};
  DCOMCnction->Open();
  gStDriver = DCOMCnction->AppServer().DriverName();
  if (NotasVespro->Forma.empty()) NotasVespro->Forma = Name();
  LlenarEmpresas();
  // Called directly so that the selection made by code goes through the same steps as one made by
  // the user, including a derived form's override.
  cmbEmpresaChange(cmbEmpresa);
}

void TFrmFormaProcesos::LlenarEmpresas() {
  cmbEmpresa->ClearItems();
  CdsGnEmpre->Close();
  CdsGnEmpre->Open();
  int64_t wanted = 0;
  const bool hasWanted = !Trim(gStParEmp).empty();
  if (hasWanted && !rtl::TryStrToInt64(Trim(gStParEmp), wanted))
    throw rtl::Exception("La empresa '" + gStParEmp + "' no es un código de empresa válido");
  // -1 stands for not found. The last row with the wanted code is kept, but the first one marked
  // as default.
  int selected = -1, byDefault = -1;
  for (CdsGnEmpre->First(); !CdsGnEmpre->Eof(); CdsGnEmpre->Next()) {
    const int64_t code = CdsGnEmpre->FieldByName("COD_EMPR").AsLargeInt();
    const int i = cmbEmpresa->AddItem(
        rtl::IntToStr(code) + " - " + Trim(CdsGnEmpre->FieldByName("NOM_EMPR").AsString()), code);
    if (hasWanted && code == wanted) selected = i;
    if (byDefault < 0 &&
        rtl::UpperCase(Trim(CdsGnEmpre->FieldByName("EMP_DEFA").AsString())) == "S")
      byDefault = i;
  }
  // Tested before the wanted company, so an empty table is reported as such and not as an unknown
  // code.
  if (cmbEmpresa->Items().empty())
    throw rtl::EDatabaseError("No hay empresas registradas en GN_EMPRE");
  if (hasWanted && selected < 0)
    throw rtl::Exception("La empresa " + Trim(gStParEmp) + " no está registrada en GN_EMPRE");
  // With no company asked for and codes 5 and 9 listed, 9 being marked "S", index 1 is selected;
  // with no mark it is index 0.
  if (selected < 0) selected = byDefault >= 0 ? byDefault : 0;
  cmbEmpresa->SetItemIndex(selected);
}

int16_t TFrmFormaProcesos::EmpresaSeleccionada() const {
  // The selector is null until InitializeComponents has run; that case also gives 0.
  const int i = cmbEmpresa ? cmbEmpresa->ItemIndex() : -1;
  return i < 0 ? int16_t{0} : static_cast<int16_t>(cmbEmpresa->ItemData(i));
}

void TFrmFormaProcesos::cmbEmpresaChange(rtl::TComponent*) {
  if (cmbEmpresa->ItemIndex() < 0) return;
  const int16_t code = EmpresaSeleccionada();
  vcl::Application().Tag = code;
  // Filling the selector leaves the dataset past its last row, so this brings it back to the
  // current company. A closed dataset is left alone.
  if (CdsGnEmpre->Active() && !CdsGnEmpre->Locate("COD_EMPR", rtl::Variant(code)))
    throw rtl::EDatabaseError("La empresa " + std::to_string(code) +
                              " no está registrada en GN_EMPRE");
}

void TFrmFormaProcesos::CambiarTamano(int32_t pAncho, int32_t pAlto) {
  SetBounds(Left(), Top(), pAncho, pAlto);
}

void TFrmFormaProcesos::CambiarAltura(int32_t pAlto) {
  SetHeight(pAlto);
}

int TFrmFormaProcesos::QsAsignarRptPreview(const std::vector<rtl::TComponent*>& componentes) {
  int n = 0;
  auto prepare = [&](rtl::TComponent* c) {
    if (auto* p = dynamic_cast<vcl::IPreviewSetup*>(c)) {
      p->AssignPreview(this);
      ++n;
    }
  };
  for (rtl::TComponent* c : componentes) {
    if (!c) continue;
    prepare(c);
    // Goes one level deep: components owned by an owned component are not visited. One that is
    // both given and owned by another given component is prepared and counted twice.
    for (size_t i = 0; i < c->ComponentCount(); ++i) prepare(c->Components(i));
  }
  return n;
}

}  // namespace hostpkg
