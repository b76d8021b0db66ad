/*
 * Provides a base report form and the routine that fills and runs it. The form loads its
 * components from an embedded stream and keeps pointers to the report and two queries;
 * MostrarReporteMaestro then works through those pointers. It connects the queries, fills the
 * heading labels, sets up or hides the audit columns, and finds the company. The company query is
 * opened last, just before the report is previewed or printed.
 */
#include "settlement_module/UREPORQ2.h"

#include <cstdint>

#include "embedded/settlement_module/streams/UREPORQ2.yaml.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/report/Report.h"
#include "platform/rtl/FormatSettings.h"

namespace {

constexpr const char* kProveedorTemporal = "DtsPTemporal";
constexpr const char* kSQLEmpresa =
    " SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ";
constexpr const char* kSQLEmpresaDefecto = " SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ";

}  // namespace

TRptReporteMaestro::TRptReporteMaestro(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
  // Handlers are registered under text names, so these strings must match the event names used in
  // the stream.
  RegisterMethod<void(rtl::TComponent*)>("FormCreate",
                                         [this](rtl::TComponent* s) { FormCreate(s); });
  RegisterMethod<void(report::TCustomReport*, bool&)>(
      "QCKReporteBeforePrint",
      [this](report::TCustomReport* s, bool& p) { QCKReporteBeforePrint(s, p); });
}

TRptReporteMaestro::~TRptReporteMaestro() = default;

void TRptReporteMaestro::InitializeComponents() {
  // Both class registrations come before LoadStream, which has to create the components by class
  // name. The pointers are looked up afterwards, when the components exist.
  hostpkg::RegisterStreamClasses();
  report::RegisterReportClasses();
  LoadStream(embedded::settlement_module_streams_UREPORQ2_yaml, "UREPORQ2.yaml");
  QCKReporte = Printable<report::TQuickRep>("QCKReporte");
  QryEmpresa = Printable<hostpkg::SClientDataSet>("QryEmpresa");
  QryTemp = Printable<hostpkg::SClientDataSet>("QryTemp");
}

void TRptReporteMaestro::FormCreate(rtl::TComponent*) {}

void TRptReporteMaestro::QCKReporteBeforePrint(report::TCustomReport*, bool&) {}

// Expects a form whose InitializeComponents has already run, since the queries and the report are
// used without a check.
void MostrarReporteMaestro(hostpkg::SDCOMConnection* pConexion, TRptReporteMaestro* pReporte,
                           data::TDataSet* pDataSetAudi, const std::string& pStCodiUsua,
                           const std::string& pStNombProg, bool pBoAuditoria,
                           const std::string& pStModo) {
  auto* qryEmpresa = pReporte->QryEmpresa;
  auto* qryTemp = pReporte->QryTemp;
  for (auto* q : {qryEmpresa, qryTemp}) {
    q->SetRemoteServer(pConexion);
    q->ProviderName = kProveedorTemporal;
  }

  auto label = [pReporte](const char* name) {
    auto* c = pReporte->Find<report::TReportLabel>(name);
    // A report lacking a heading label stops here with a message naming both, before anything is
    // printed.
    if (c == nullptr)
      throw rtl::Exception("El reporte " + pReporte->Name() + " no tiene el objeto " + name);
    return c;
  };
  label("QRLblForFecha")->Caption = rtl::CurrentFormatSettings().ShortDateFormat;
  label("QRLblNomUsua")->Caption = pStCodiUsua;
  label("QRLblNomProg")->Caption = pStNombProg;

  auto* qr = pReporte->QCKReporte;
  static constexpr std::pair<const char*, const char*> kAuditoria[] = {
      {"QRDBTxtACT_ESTA", "ACT_ESTA"},
      {"QRDBTxtACT_HORA", "ACT_HORA"},
      {"QRDBTxtACT_USUA", "ACT_USUA"}};
  if (pBoAuditoria) {
    for (const auto& [texto, campo] : kAuditoria) {
      auto* dt = pReporte->Find<report::TReportDataText>(texto);
      if (dt == nullptr)
        throw rtl::Exception("El reporte " + pReporte->Name() + " no tiene el objeto " + texto);
      dt->SetDataSet(pDataSetAudi);
      dt->DataField = campo;  // a field the dataset lacks prints empty
    }
    qr->SetDataSet(pDataSetAudi);
  } else {
    // Without auditing, the three titles must still exist, as label throws otherwise, but the data
    // texts are optional and are hidden if found. The report keeps the dataset it already has.
    for (const char* titulo : {"QRLblACT_USUA", "QRLblACT_HORA", "QRLblACT_ESTA"})
      label(titulo)->Caption.clear();
    for (const auto& [texto, campo] : kAuditoria) {
      (void)campo;
      if (auto* dt = pReporte->Find<report::TReportDataText>(texto)) dt->Visible = false;
    }
  }

  // The company code is the low 16 bits of the application's Tag: 65539, or 0x10003, gives 3.
  int16_t empresa = static_cast<int16_t>(vcl::Application().Tag & 0xFFFF);
  // Zero means no company was chosen, so the default one is looked up. If there is none, the code
  // stays 0.
  if (empresa == 0) {
    qryTemp->Close();
    qryTemp->SQL().Clear();
    qryTemp->SQL().Add(kSQLEmpresaDefecto);
    qryTemp->Open();
    if (!qryTemp->IsEmpty()) {
      const auto& cod = qryTemp->FieldByName("COD_EMPR");
      if (!cod.IsNull()) empresa = static_cast<int16_t>(cod.AsInteger());
    }
    qryTemp->Close();
  }

  qryEmpresa->Close();
  qryEmpresa->SQL().Clear();
  qryEmpresa->SQL().Add(kSQLEmpresa);
  // Bound after the text is set, because the parameter comes from that text.
  qryEmpresa->Params().ParamByName("CODEMPR").SetAsInteger(empresa);
  qryEmpresa->Open();

  // "P" previews, "R" and "B" both print, and another mode only leaves the form prepared.
  if (pStModo == "P")
    qr->Preview();
  else if (pStModo == "R" || pStModo == "B")
    qr->Print();
}
