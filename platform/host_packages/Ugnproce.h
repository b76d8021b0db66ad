// The host's process package: the session globals and the base process form that the module's
// main form derives from.
//
// The base form's stream (UFrmFormaProcesos.yaml) creates:
//   DCOMCnction   SDCOMConnection: the application-server connection (the derived form's stream
//                 names ServerGUID and ServerName through `inherited`; without them the session's
//                 gStServerGUID / gStServerName are used)
//   CdsGnEmpre    SClientDataSet on "DtsPGnEmpre": the companies of GN_EMPRE (COD_EMPR,
//                 INI_EMPR, NOM_EMPR, NIT_EMPR, DIG_VERI, PAI_EMPR, BMP_REPO, EMP_DEFA),
//                 positioned on the current company
//   QryConsulta   SClientDataSet on "DtsPConsulta" for ad-hoc queries
//   NotasVespro   TVNotas (TituloForma, Forma)
//   MnuPrincipal  TMainMenu with MniAyuda (blank caption: the derived form may hide it)
//   PnlEmpresa    top panel: LblEmpresa "Empresa :" and cmbEmpresa (items "<code> - <name>",
//                 the code as the item's data)
//   StbRegistros  status bar for the employee count (SimpleText)
//   PnlBotones    bottom panel: VSDBQbe1 (TVSDBQbe "&Consultar") and BitBtnAcepta "&Aceptar"
// The derived form adds its own controls between the two panels (Align: alClient).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

namespace vcl {
class TMainMenu;
class TMenuItem;
}  // namespace vcl

namespace hostpkg {

class SDCOMConnection;
class SClientDataSet;
class TVSDBQbe;
class TVNotas;

// ---- session globals, written by the module's entry point
extern std::string gStProtocolo;
extern std::string gStAliasCnx;
extern std::string gStParSrv;
extern std::string gStParUsu;
extern std::string gStParPas;  // held for the connection only: never logged or shown
extern std::string gStParEmp;
extern std::string gStParHpv;
extern std::vector<std::string> gSlParams;
// Places a new list of extra parameters in gSlParams.
void SetParams(std::vector<std::string> params);
extern std::string gStVersionCliente;
extern std::string gStFechaCliente;
extern std::string gStServerGUID;
extern std::string gStServerName;
extern std::string gStServerGUIDNet;
extern std::string gStServerNameNet;
extern std::string gStPublicKeyToken;
// ---- written by the module's main form
extern std::string gStNombProg;
// ---- written by the base form's creation handler
extern std::string gStCodiUsua;   // the user, trimmed and in capitals
extern int32_t gInSessionID;      // the session's id (a new positive number on the first connect)
extern std::string gStDriver;     // the database dialect of the connection ("ORACLE", "MSSQL")
extern bool gBoUsuaAudi;          // the user is audited: extra parameter AUDI=S
extern std::string gStParPerCon;  // "S" lets the module enable its run buttons: PERCON=S

class TFrmFormaProcesos : public vcl::TForm {
 public:
  explicit TFrmFormaProcesos(rtl::TComponent* owner = nullptr);
  ~TFrmFormaProcesos() override;
  std::string ClassName() const override { return "TFrmFormaProcesos"; }

  SDCOMConnection* DCOMCnction = nullptr;
  vcl::TComboBox* cmbEmpresa = nullptr;
  SClientDataSet* CdsGnEmpre = nullptr;
  TVSDBQbe* VSDBQbe1 = nullptr;
  vcl::TBitBtn* BitBtnAcepta = nullptr;
  TVNotas* NotasVespro = nullptr;
  SClientDataSet* QryConsulta = nullptr;
  vcl::TStatusBar* StbRegistros = nullptr;
  vcl::TMainMenu* MnuPrincipal = nullptr;
  vcl::TMenuItem* MniAyuda = nullptr;

  // Bound as OnCreate: takes the session from the globals, connects DCOMCnction, fills the
  // company selector from GN_EMPRE (selecting gStParEmp, else the company marked as default,
  // else the first) and runs cmbEmpresaChange for it. Raises rtl::EDatabaseError when the
  // server cannot be reached or holds no company, rtl::Exception when gStParEmp names no
  // company.
  virtual void FormCreate(rtl::TComponent* Sender);
  // Bound to the selector: the selected company becomes current (the application object's Tag
  // and the row of CdsGnEmpre). Derived forms call it first from their override.
  virtual void cmbEmpresaChange(rtl::TComponent* Sender);
  // The company code of the selected item; 0 when none is selected.
  int16_t EmpresaSeleccionada() const;

  // Size of the embedded form: width and height, then the height alone.
  void CambiarTamano(int32_t pAncho, int32_t pAlto);
  void CambiarAltura(int32_t pAlto);
  // Hands this form to every component given, and to the components they own, that prepares
  // report previews (vcl::IPreviewSetup). Returns how many were prepared.
  int QsAsignarRptPreview(const std::vector<rtl::TComponent*>& componentes);

 protected:
  void InitializeComponents() override;

 private:
  void LlenarEmpresas();
};

// Registers the stream classes of the host packages, and those they stand on (controls,
// datasets, the connection). Idempotent.
void RegisterStreamClasses();

}  // namespace hostpkg
