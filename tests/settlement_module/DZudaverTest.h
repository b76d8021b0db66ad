// The settlement data module over the demo payroll on a real SQLite application server: a fresh
// database per test, the general library's data module, the settlement data module and a main
// form stand-in named FrmZudaver (the host's base process form with the payment-date edit), with
// the company datasets opened as the company change opens them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/Database.h"
#include "platform/appserver/DemoData.h"
#include "platform/appserver/Fixture.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/appserver/SqliteAppServer.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/UZudaver.h"
#include "tests/settlement_module/BaseDemo.h"

namespace dzudaver_test {

inline constexpr const char* kGuid = "{5D1C0A7E-2B3F-4C6D-9E8F-0A1B2C3D4E5F}";
inline constexpr const char* kName = "Prueba.DZudaver";

// The demo's employee-contracts.
inline constexpr double kEmpl1 = 1010123456;  // C-001
inline constexpr double kEmpl2 = 52345678;    // C-002, semimonthly, employer substitution
inline constexpr double kEmpl3 = 79876543;    // C-004 (and the older C-003)
inline constexpr double kEmpl4 = 1023456789;  // C-005, still active
inline constexpr double kEmpl5 = 1098765432;  // C-006, long names

class TFrmPrincipalPrueba : public hostpkg::TFrmFormaProcesos {
 public:
  explicit TFrmPrincipalPrueba(rtl::TComponent* owner) : TFrmFormaProcesos(owner) {}
  std::string ClassName() const override { return "TFrmPrincipalPrueba"; }
  vcl::TEdit* EdtFecCesan = nullptr;

 protected:
  void InitializeComponents() override {
    TFrmFormaProcesos::InitializeComponents();
    LoadStream(std::string("class: TFrmPrincipalPrueba\n"
                           "name: FrmZudaver\n"
                           "inherited:\n"
                           "  DCOMCnction: {ServerGUID: \"") +
                   kGuid + "\", ServerName: " + kName +
                   "}\n"
                   "  VSDBQbe1: {Tag: 1}\n"
                   "components:\n"
                   "  - {class: TEdit, name: EdtFecCesan, Text: \"30/11/2026\"}\n",
               "prueba");
    EdtFecCesan = Find<vcl::TEdit>("EdtFecCesan");
  }
};

class DZudaverTest : public zudaver_test::BaseDemo {
 protected:
  DZudaverTest() : BaseDemo(TBase::Demo, "dzudaver") {}
  void SetUp() override {
    RegistrarServidor(kGuid, kName);
    Poner(hostpkg::gStParUsu, "ADM");
    Poner(hostpkg::gStParEmp, "");
    LineaDeComandos({"vespro"});

    DtmGnLibre = vcl::Create<TDtmGnLibre>(nullptr);
    DtmZudaver = vcl::Create<TDtmZudaver>(nullptr);
    dm = DtmZudaver;
    // A definitive run on 2026-11-30 in November's payroll period, company in Colombia.
    TContextoCorrida contexto;
    contexto.FecCorte = rtl::EncodeDate(2026, 11, 30);
    contexto.PerIni = rtl::EncodeDate(2026, 11, 1);
    contexto.PerFin = rtl::EncodeDate(2026, 11, 30);
    contexto.TipoCesa = 'D';
    contexto.TipoNomi = "'D'";
    contexto.PaisEmpr = 1;
    dm->FijarContexto(contexto);
    forma = vcl::Create<TFrmPrincipalPrueba>(nullptr);
    ASSERT_EQ(vcl::Application().Tag, 1);
    dm->gSmNroReli = -1;
    dm->gStFiltQryEmpleado = dm->QryEmpleado->Filter();
    disenio_ = dm->QryEmpleado->CommandText();
    AbrirEmpresa(1);
  }
  // Freed before the server and the settings go back: the settlement data module first, the
  // general library's last.
  ~DZudaverTest() override {
    delete DtmZudaver;
    DtmZudaver = nullptr;
    delete forma;
    delete DtmGnLibre;
    DtmGnLibre = nullptr;
  }

  // What the company change opens: the parameter and lookup datasets of the company.
  void AbrirEmpresa(int16_t empresa) {
    vcl::Application().Tag = empresa;
    for (hostpkg::SClientDataSet* q :
         {dm->QryEmpresa, dm->QryNmParco, dm->QryNmParcoConc, dm->QryNmPadef, dm->QryNmParss,
          dm->QryConcParco1, dm->QryConcParco2, dm->QryConcParco3, dm->QryNmEscar, dm->QryNmMdeja,
          dm->QryBiCargo})
      DtmGnLibre->ReConsultar(q, {rtl::Variant(empresa)}, true);
  }

  // The employee list as the first opening with a host condition leaves it.
  void AbrirEmpleados(const std::string& condicion = "SQLA.COD_EMPL > 0)") {
    LineaDeComandos({"vespro", "1", "2", "3", condicion});
    gBoFiltroHost = true;
    dm->QryEmpleado->Close();
    dm->QryEmpleado->SetCommandText(disenio_);
    dm->pAbrirQuery();
  }

  // The employee-contracts of a dataset's visible rows, in order.
  static std::vector<std::pair<double, std::string>> Claves(data::TDataSet* ds) {
    std::vector<std::pair<double, std::string>> r;
    for (ds->First(); !ds->Eof(); ds->Next())
      r.emplace_back(ds->FieldByName("COD_EMPL").AsFloat(), ds->FieldByName("NRO_CONT").AsString());
    return r;
  }

  std::string disenio_;
  TDtmZudaver* dm = nullptr;
  TFrmPrincipalPrueba* forma = nullptr;
};

}  // namespace dzudaver_test
