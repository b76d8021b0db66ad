/*
 * Drives a settlement from the choice of a company to the finished report. Creation records the
 * form as designed and wires the process object; each company change then reloads the company's
 * queries, sets the country in the data module's run context and fits the controls to it. A run
 * copies the cut-off date, payroll type and options into the data module, queries the movements
 * and hands over to one of the report paths. The controls, the run context and the employee
 * query's current row are shared by these steps, so their order matters.
 */
#include "settlement_module/UZudaver.h"

#include <exception>
#include <limits>

#include "embedded/settlement_module/streams/UZudaver.yaml.h"
#include "general_library/UGnLibre.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/VNotas.h"
#include "platform/host_packages/VSDBQbe.h"
#include "platform/host_packages/VsFecha.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "settlement_module/DFrReportes.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/UREPORQ2.h"
#include "settlement_module/URNmLiMe.h"

TFrmZudaver* FrmZudaver = nullptr;

// Filled once in FormCreate and written back to the query by cmbEmpresaChange and VSDBQbe1Click,
// which drops any text the query was given in between.
std::string gStSQLEmpleado;

namespace {

// The special company tax identifier of the installation, compared with the company's NIT_EMPR
// at creation.

constexpr const char* kSubtituloDefinitiva = "Liquidación Final del Contrato de Trabajo";

// The caption of the selected item, "" when none.
std::string ItemSeleccionado(const vcl::TRadioGroup* grupo) {
  // A missing group, no selection (index -1) and an index past the end all give "", so callers
  // need no checks of their own. With three items, index 2 gives the last caption and index 3
  // gives "".
  if (grupo == nullptr) return {};
  const int i = grupo->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= grupo->Items().size()) return {};
  return grupo->Items()[static_cast<size_t>(i)];
}

// A control that is missing counts as unchecked.
bool Marcada(const vcl::TCheckBox* chk) {
  return chk != nullptr && chk->Checked();
}

// False for a missing group and also when nothing is selected, since the index is then -1.
bool PrimerItem(const vcl::TRadioGroup* grupo) {
  return grupo != nullptr && grupo->ItemIndex() == 0;
}

}  // namespace

TFrmZudaver::TFrmZudaver(rtl::TComponent* AOwner) : hostpkg::TFrmFormaProcesos(AOwner) {
  using H = void(rtl::TComponent*);
  RegisterMethod<H>("RdGrpTipCesaClick", [this](rtl::TComponent* s) { RdGrpTipCesaClick(s); });
  RegisterMethod<H>("VsFecCesanClick", [this](rtl::TComponent* s) { VsFecCesanClick(s); });
  RegisterMethod<H>("EdtFecCesanChange", [this](rtl::TComponent* s) { EdtFecCesanChange(s); });
  RegisterMethod<H>("EdtFecExit", [this](rtl::TComponent* s) { EdtFecExit(s); });
  RegisterMethod<H>("VSDBQbe1Click", [this](rtl::TComponent* s) { VSDBQbe1Click(s); });
  RegisterMethod<H>("BitBtnProceso", [this](rtl::TComponent* s) { BitBtnProceso(s); });
  RegisterMethod<H>("btnErroresClick", [this](rtl::TComponent* s) { btnErroresClick(s); });
  RegisterMethod<H>("Salir1Click", [this](rtl::TComponent* s) { Salir1Click(s); });
  RegisterMethod<H>("ChkImprimirConceptoFijoClick",
                    [this](rtl::TComponent* s) { ChkImprimirConceptoFijoClick(s); });
  RegisterMethod<H>("ChkUtCarRelClick", [this](rtl::TComponent* s) { ChkUtCarRelClick(s); });
  RegisterMethod<H>("CheckBox1Click", [this](rtl::TComponent* s) { CheckBox1Click(s); });
  RegisterMessageHandler(WM_FECHA_INVALIDA, [this](vcl::TMessage& m) { WMFechaInvalida(m); });
}

TFrmZudaver::~TFrmZudaver() = default;

void TFrmZudaver::InitializeComponents() {
  // The base form sets up its components first; this form's stream is loaded on top of them.
  hostpkg::TFrmFormaProcesos::InitializeComponents();
  LoadStream(embedded::settlement_module_streams_UZudaver_yaml, "UZudaver.yaml");
  EdtFecCesan = Find<vcl::TEdit>("EdtFecCesan");
  VsFecCesan = Find<hostpkg::TVsFecha>("VsFecCesan");
  RdGrpTipCesa = Find<vcl::TRadioGroup>("RdGrpTipCesa");
  RdoGrpDiasT = Find<vcl::TRadioGroup>("RdoGrpDiasT");
  EdtSubtitulo = Find<vcl::TEdit>("EdtSubtitulo");
  LblNroReli = Find<vcl::TLabel>("LblNroReli");
  EdtNroReli = Find<vcl::TEdit>("EdtNroReli");
  LblNotaReli = Find<vcl::TLabel>("LblNotaReli");
  ChkBvacD = Find<vcl::TCheckBox>("ChkBvacD");
  Chkbases = Find<vcl::TCheckBox>("Chkbases");
  RdgMuestraPerfilLiquidacion = Find<vcl::TRadioGroup>("RdgMuestraPerfilLiquidacion");
  RdgVisualizar = Find<vcl::TRadioGroup>("RdgVisualizar");
  ChkImprimirConceptoFijo = Find<vcl::TCheckBox>("ChkImprimirConceptoFijo");
  ChkResumen = Find<vcl::TCheckBox>("ChkResumen");
  ChkExtCont = Find<vcl::TCheckBox>("ChkExtCont");
  ChkConsignacion = Find<vcl::TCheckBox>("ChkConsignacion");
  ChkDatAdic = Find<vcl::TCheckBox>("ChkDatAdic");
  ChkUtCarRel = Find<vcl::TCheckBox>("ChkUtCarRel");
  chkBaseSeguridad = Find<vcl::TCheckBox>("chkBaseSeguridad");
  PgeProceso = Find<vcl::TPageControl>("PgeProceso");
  TbsRegistros = Find<vcl::TTabSheet>("TbsRegistros");
  DBGrdEmpleados = Find<vcl::TDBGrid>("DBGrdEmpleados");
  TbsProgreso = Find<vcl::TTabSheet>("TbsProgreso");
  lblSubProceso = Find<vcl::TLabel>("lblSubProceso");
  LblNomEmpl = Find<vcl::TLabel>("LblNomEmpl");
  LblEllapsed = Find<vcl::TLabel>("LblEllapsed");
  LblItemActual = Find<vcl::TLabel>("LblItemActual");
  GgePorProc = Find<vcl::TGauge>("GgePorProc");
  BitBtnImprimir = Find<vcl::TBitBtn>("BitBtnImprimir");
  btnErrores = Find<vcl::TBitBtn>("btnErrores");
  PresentacionPreliminar1 = Find<vcl::TMenuItem>("PresentacionPreliminar1");
  Imprimir1 = Find<vcl::TMenuItem>("Imprimir1");
  QryError = Find<hostpkg::SClientDataSet>("QryError");
}

// ---------------------------------------------------------------- creation and company

void TFrmZudaver::FormCreate(rtl::TComponent* Sender) {
  hostpkg::gStNombProg = "VZudaver";
  auto* qryEmpleado = DtmZudaver->QryEmpleado;
  // Has to be read before the base creation handler below selects a company, because
  // cmbEmpresaChange assigns this text to the query.
  gStSQLEmpleado = qryEmpleado->CommandText();
  VSDBQbe1->SetDataset(qryEmpleado);
  VSDBQbe1->Inicializar(hostpkg::gBoUsuaAudi);
  try {
    // The match is case-sensitive and can be anywhere in the fourth argument; without that
    // argument the flag stays false.
    gBoFiltroHost = rtl::ParamStr(4).find("SQL") != std::string::npos;
  } catch (const std::exception&) {
    gBoFiltroHost = false;
  }

  // The snapshot is taken before the base handler runs. If the first company is Peruvian,
  // cmbEmpresaChange has already altered these controls and the bonus-bases query by the time that
  // handler returns, and the Peru layout would be recorded as the designed one.
  FDisenoNoPeru.TiposCesa = RdGrpTipCesa->Items();
  FDisenoNoPeru.NroReliVisible = EdtNroReli->Visible();
  FDisenoNoPeru.NotaReliVisible = LblNotaReli->Visible();
  FDisenoNoPeru.ConsignacionEnabled = ChkConsignacion->Enabled();
  FDisenoNoPeru.PerfilVisible = RdgMuestraPerfilLiquidacion->Visible();
  FDisenoNoPeru.VisualizarVisible = RdgVisualizar->Visible();
  FDisenoNoPeru.ExtContChecked = ChkExtCont->Checked();
  FDisenoNoPeru.ConceptoFijoChecked = ChkImprimirConceptoFijo->Checked();
  FDisenoNoPeru.SQLBasesPrimas = DtmZudaver->QryNmBasesPrimas->CommandText();

  hostpkg::TFrmFormaProcesos::FormCreate(Sender);

  // Set before the call because RdGrpTipCesaClick leaves the letter alone when no item is
  // selected; the kind then stays definitive.
  gChTipoCesa = 'D';
  RdGrpTipCesaClick(RdGrpTipCesa);
  // With this parameter at "S", the accept button and the employee selector end up enabled even if
  // the base handler left them disabled.
  if (hostpkg::gStParPerCon == "S") {
    if (!BitBtnAcepta->Enabled()) BitBtnAcepta->SetEnabled(true);
    if (!VSDBQbe1->Enabled()) VSDBQbe1->SetEnabled(true);
  }

  // Starts false and turns true when the query finds a row for the current company together with
  // the configured identifier.
  gBoEmpresaNit = false;
  auto* valida = DtmZudaver->QryValidaEmpre;
  DtmGnLibre->ReConsultar(valida,
                          {rtl::Variant(static_cast<int16_t>(vcl::Application().Tag)),
                           rtl::Variant(DtmZudaver->Ajustes.NitEspecial)},
                          true);
  if (!valida->IsEmpty()) gBoEmpresaNit = true;

  // Saved once the company is selected; ProcesarReporte puts this filter back after a definitive
  // report.
  DtmZudaver->gStFiltQryEmpleado = qryEmpleado->Filter();
  if (rtl::Trim(MniAyuda->Caption()).empty()) MniAyuda->SetVisible(false);

  // BitBtnProceso and btnErroresClick use this object without a null test, so it must exist before
  // the user can reach them. The three events bracket a run: show the progress, produce the
  // report, announce the end.
  gqsProcesoLocal = new TqsProcesoLocal(this);
  gqsProcesoLocal->OnTerminate = [this](rtl::TComponent* s, bool e, bool c) {
    TerminarProceso(s, e, c);
  };
  gqsProcesoLocal->OnBeforeProceso = [this](rtl::TComponent* s) { AntesDeProcesar(s); };
  gqsProcesoLocal->OnProcesar = [this](rtl::TComponent* s) { ProcesarReporte(s); };

  MostrarProgreso(false);
  QsAsignarRptPreview({DtmFrReportes});
}

void TFrmZudaver::cmbEmpresaChange(rtl::TComponent* Sender) {
  hostpkg::TFrmFormaProcesos::cmbEmpresaChange(Sender);
  VSDBQbe1->SetEmpresa(cmbEmpresa->Text());

  // The tag is read after the base handler has run, so a company change made there is the one the
  // queries below receive.
  const rtl::Variant empresa(static_cast<int16_t>(vcl::Application().Tag));
  auto* dm = DtmZudaver;
  // Closed before its text is replaced, so that rows of the previous company do not stay open
  // under the new text.
  dm->QryEmpleado->Close();
  dm->QryEmpleado->SetCommandText(gStSQLEmpleado);
  dm->pAbrirQuery();

  // These queries share one parameter, the company code. They must be reloaded before the country,
  // the withholding concept and DIG_VERI are worked out below, as QryNmParco and QryNmParss are
  // read there.
  for (auto* q : {dm->QryNmMdeja, dm->QryNmEscar, dm->QryNmParss, dm->QryEmpresa, dm->QryNmPadef,
                  dm->QryNmParco, dm->QryBiCargo, dm->QryConcParco1, dm->QryConcParco2,
                  dm->QryConcParco3, dm->QryNmParcoConc})
    DtmGnLibre->ReConsultar(q, {empresa});

  EdtFecCesan->SetText(rtl::DateToStr(rtl::Date()));

  // gSmPaisEmpr is another name for a member of the run context, so the old country has to be kept
  // before FijarContexto replaces it.
  const int16_t paisAnterior = gSmPaisEmpr;
  // Working on a copy of the whole context changes the country and keeps its other members as they
  // were.
  TContextoCorrida contexto = DtmZudaver->Contexto;
  contexto.PaisEmpr = static_cast<int16_t>(CdsGnEmpre->FieldByName("PAI_EMPR").AsInteger());
  DtmZudaver->FijarContexto(contexto);
  // Relies on the new country being in the context already, since it tests gSmPaisEmpr.
  AjustarFormaPeru();
  if (gSmPaisEmpr == 6) {
    ChkExtCont->SetChecked(false);
    ChkImprimirConceptoFijo->SetChecked(true);
    dm->QryNmBasesPrimas->SetCommandText(dm->QryNmBasesPrimasPeru->CommandText());
  } else {
    // A company of another country after a Peru one: its bonus-bases query (the Peru text has
    // other parameters), its kinds of settlement, options and subtitle come back as designed.
    if (dm->QryNmBasesPrimas->CommandText() != FDisenoNoPeru.SQLBasesPrimas) {
      dm->QryNmBasesPrimas->Close();
      dm->QryNmBasesPrimas->SetCommandText(FDisenoNoPeru.SQLBasesPrimas);
    }
    // Going from country 6 to another restores the designed checks and replaces the Peru subtitle
    // through RdGrpTipCesaClick. Between two companies outside Peru this is skipped, so the user's
    // checks and subtitle survive the change.
    if (paisAnterior == 6) {
      ChkExtCont->SetChecked(FDisenoNoPeru.ExtContChecked);
      ChkImprimirConceptoFijo->SetChecked(FDisenoNoPeru.ConceptoFijoChecked);
      RdGrpTipCesaClick(RdGrpTipCesa);
    }
  }

  // The concept is looked up only if the company's parameters name one; otherwise the range code
  // becomes 0, so that the previous company's code does not linger.
  const rtl::Variant retencion = dm->QryNmParco->FieldByName("COD_RETE").Value();
  if (!retencion.IsEmptyOrNull()) {
    DtmGnLibre->ReConsultar(dm->QryNmConce, {empresa, retencion}, true);
    gSmCodRang = static_cast<int16_t>(dm->QryNmConce->FieldByName("COD_RANG").AsInteger());
  } else {
    gSmCodRang = 0;
  }

  gStDigVeri = dm->QryNmParss->FieldByName("DIG_VERI").AsString();
}

void TFrmZudaver::AjustarFormaPeru() {
  // Can run again for the same country without harm to the user's selection, because the list of
  // kinds is replaced just when it differs from the designed one.
  if (gSmPaisEmpr != 6) {
    if (RdGrpTipCesa->Items() != FDisenoNoPeru.TiposCesa) {
      // The index is kept across the replacement of the items. After Peru it is 0, so "Definitiva"
      // remains selected; a missing selection (-1) also becomes 0.
      const int tipo = RdGrpTipCesa->ItemIndex();
      RdGrpTipCesa->SetItems(FDisenoNoPeru.TiposCesa);
      RdGrpTipCesa->SetItemIndex(tipo < 0 ? 0 : tipo);
    }
    LblNroReli->SetVisible(FDisenoNoPeru.NroReliVisible);
    EdtNroReli->SetVisible(FDisenoNoPeru.NroReliVisible);
    LblNotaReli->SetVisible(FDisenoNoPeru.NotaReliVisible);
    ChkConsignacion->SetEnabled(FDisenoNoPeru.ConsignacionEnabled);
    // Not taken from the snapshot: this box follows the selected kind, by the same rule as
    // RdGrpTipCesaClick, and is enabled for the definitive kind alone.
    ChkImprimirConceptoFijo->SetEnabled(RdGrpTipCesa->ItemIndex() == 0);
    RdgMuestraPerfilLiquidacion->SetVisible(FDisenoNoPeru.PerfilVisible);
    RdgVisualizar->SetVisible(FDisenoNoPeru.VisualizarVisible);
    return;
  }
  // The caption must stay exactly "&Definitiva", accelerator mark included, because Opciones()
  // recognizes the definitive kind by comparing this text.
  RdGrpTipCesa->SetItems({"&Definitiva"});
  if (RdGrpTipCesa->ItemIndex() != 0) RdGrpTipCesa->SetItemIndex(0);
  LblNroReli->SetVisible(false);
  EdtNroReli->SetVisible(false);
  LblNotaReli->SetVisible(false);
  ChkConsignacion->SetEnabled(false);
  ChkImprimirConceptoFijo->SetEnabled(false);
  RdgMuestraPerfilLiquidacion->SetVisible(false);
  RdgVisualizar->SetVisible(false);
}

// ---------------------------------------------------------------- options

void TFrmZudaver::RdGrpTipCesaClick(rtl::TComponent*) {
  // Keeps the kind letter, the subtitle and the fixed-concept box in step with the selected item:
  // index 0 gives 'D', 1 gives 'P' and 2 gives 'C'. Each case overwrites a subtitle the user
  // typed. The form also calls this directly, at creation and when leaving a Peru company; with no
  // selection nothing changes.
  switch (RdGrpTipCesa->ItemIndex()) {
    case 0:
      gChTipoCesa = 'D';
      EdtSubtitulo->SetText(gSmPaisEmpr == 6 ? "LIQUIDACION DE BENEFICIOS SOCIALES"
                                             : kSubtituloDefinitiva);
      ChkImprimirConceptoFijo->SetEnabled(true);
      break;
    case 1:
      gChTipoCesa = 'P';
      EdtSubtitulo->SetText("Liquidación Parcial de Cesantías");
      ChkImprimirConceptoFijo->SetEnabled(false);
      break;
    case 2:
      gChTipoCesa = 'C';
      EdtSubtitulo->SetText("Liquidación Consignada de Cesantías");
      ChkImprimirConceptoFijo->SetEnabled(false);
      break;
    default:
      break;
  }
}

void TFrmZudaver::ChkImprimirConceptoFijoClick(rtl::TComponent*) {
  gBoImprConcFijo = ChkImprimirConceptoFijo->Checked();
}

void TFrmZudaver::ChkUtCarRelClick(rtl::TComponent*) {
  DtmZudaver->gBoUtlCarRela = ChkUtCarRel->Checked();
}

void TFrmZudaver::CheckBox1Click(rtl::TComponent* Sender) {
  // A sender that is not a checkbox is ignored, as is a click before the report data module
  // exists.
  auto* chk = dynamic_cast<vcl::TCheckBox*>(Sender);
  if (chk != nullptr && DtmFrReportes != nullptr) DtmFrReportes->gBoDisenRepor = chk->Checked();
}

void TFrmZudaver::VsFecCesanClick(rtl::TComponent*) {
  // The picker's "no date" mark is not copied, so it cannot overwrite a date already in the edit.
  // The text is upper-cased first to match the mark in any letter case.
  if (rtl::UpperCase(VsFecCesan->Fecha()) != hostpkg::TVsFecha::kSinFecha)
    EdtFecCesan->SetText(VsFecCesan->Fecha());
}

void TFrmZudaver::EdtFecCesanChange(rtl::TComponent*) {
  // Together with VsFecCesanClick this keeps picker and edit equal whichever of the two the user
  // changes.
  VsFecCesan->SetFecha(EdtFecCesan->Text());
}

void TFrmZudaver::EdtFecExit(rtl::TComponent* Sender) {
  auto* edit = dynamic_cast<vcl::TEdit*>(Sender);
  if (edit == nullptr) return;
  if (TDtmGnLibre::EsFecha(rtl::Variant(edit->Text()))) return;
  // The message is posted, not shown here, so that the box and the return of the focus come after
  // the focus change in progress has ended. The silent EAbort then breaks off the exit; it must
  // come last because nothing after it runs.
  PostMessage(WM_FECHA_INVALIDA, reinterpret_cast<uintptr_t>(edit), 0);
  throw rtl::EAbort("");
}

void TFrmZudaver::WMFechaInvalida(vcl::TMessage& Message) {
  // WParam carries the edit's pointer as posted by EdtFecExit, so that control must still exist
  // when the message is handled.
  auto* control = reinterpret_cast<vcl::TWinControl*>(Message.WParam);
  std::string texto = " no tiene un formato válido de fecha";
  if (control == EdtFecCesan) texto = "La Fecha de Liquidación de Cesantías" + texto;
  vcl::Application().MessageBox(texto, NotasVespro->TituloForma, vcl::MB_OK | vcl::MB_ICONERROR);
  if (control == nullptr) return;
  control->SetFocus();
  // Selects the whole text, so typing replaces the wrong date; ten characters give a selection
  // from 0 to 10.
  if (auto* edit = dynamic_cast<vcl::TEdit*>(control))
    edit->SetSelection(0, static_cast<int>(rtl::Length(edit->Text())));
}

void TFrmZudaver::VSDBQbe1Click(rtl::TComponent*) {
  DtmZudaver->QryEmpleado->SetCommandText(gStSQLEmpleado);
}

void TFrmZudaver::btnErroresClick(rtl::TComponent*) {
  gqsProcesoLocal->GenerarReporteErrores(CdsGnEmpre, "Reporte de Errores", "");
}

void TFrmZudaver::Salir1Click(rtl::TComponent*) {
  Close();
}

// ---------------------------------------------------------------- the run

void TFrmZudaver::BitBtnProceso(rtl::TComponent* Sender) {
  // The sender decides the mode: the accept button and the preview menu item mean preview, and
  // whatever else is bound here means print.
  const bool preliminar = Sender == BitBtnAcepta || Sender == PresentacionPreliminar1;
  btnErrores->SetEnabled(false);
  auto* qryEmpleado = DtmZudaver->QryEmpleado;
  // A closed employee query counts as 0 records, as its count can be asked only while it is open.
  const int32_t registros = qryEmpleado->Active() ? qryEmpleado->RecordCount() : 0;
  gqsProcesoLocal->Init().setBarraProgreso(GgePorProc, registros, LblNomEmpl, LblEllapsed,
                                           LblItemActual, lblSubProceso);
  // Both parameters must be set before Procesar, since ProcesarReporte reads "pChEvaAudi" as its
  // first step.
  gqsProcesoLocal->qsParams->SetParam("pSmCodEmpr",
                                      rtl::Variant(static_cast<int32_t>(vcl::Application().Tag)));
  gqsProcesoLocal->qsParams->SetParam("pChEvaAudi", rtl::Variant(preliminar ? "P" : "R"));
  gqsProcesoLocal->Procesar();
}

void TFrmZudaver::MostrarProgreso(bool b) {
  TbsProgreso->SetTabVisible(b);
  PgeProceso->SetActivePage(b ? TbsProgreso : TbsRegistros);
  btnErrores->SetEnabled(b);
  // Selector, company box and list are locked during a run because the run works on the employee
  // query and the company context they would change.
  VSDBQbe1->SetEnabled(!b);
  cmbEmpresa->SetEnabled(!b);
  DBGrdEmpleados->SetEnabled(!b);
}

void TFrmZudaver::AntesDeProcesar(rtl::TComponent*) {
  MostrarProgreso(true);
}

void TFrmZudaver::AgregarItemLista(std::string& pStLista, const std::string& pStItem) {
  // Builds a quoted list for SQL: adding D to an empty list gives 'D', and adding C after it gives
  // 'D','C'.
  if (!pStLista.empty()) pStLista += ",";
  pStLista += "'" + pStItem + "'";
}

std::string TFrmZudaver::ListaTiposNomina() {
  std::string lista;
  // Partial and consigned settlements share one payroll type: 'P' and 'C' both yield "'C'", and
  // 'D' yields "'D'".
  AgregarItemLista(lista, gChTipoCesa == 'D' ? "D" : "C");
  return lista;
}

void TFrmZudaver::FijarPeriodo() {
  // The period comes from COD_PARE of the row the employee query stands on. The result is tied to
  // that row, so it has to be worked out again after a step that moves, filters or reloads the
  // query.
  DtmZudaver->CalcularFechasPeriodo(
      static_cast<int16_t>(DtmZudaver->QryEmpleado->FieldByName("COD_PARE").AsInteger()), gDtPerIni,
      gDtPerFin);
}

void TFrmZudaver::MostrarReporteMaestroPeru(const std::string& pStModo) {
  // Orientation and copies follow the current printer, and the subtitle comes from the options
  // taken for the run, not from the edit. A report without the description label is still shown,
  // just without the subtitle. Failures pass through to ProcesarReporte, which records them.
  const auto& impresora = report::CurrentPrinter();
  RptZudaLixPe->QCKReporte->Page().Landscape = impresora.Landscape;
  if (auto* lbl = RptZudaLixPe->Find<report::TReportLabel>("QRLblDescripcion"))
    lbl->Caption = DtmZudaver->Opciones.Subtitulo;
  RptZudaLixPe->QCKReporte->Copies = impresora.Copies;
  MostrarReporteMaestro(DCOMCnction, RptZudaLixPe, DtmZudaver->QryLocal, hostpkg::gStCodiUsua,
                        hostpkg::gStNombProg, hostpkg::gBoUsuaAudi, pStModo);
}

// The employee-contract the definitive report was on, for a failure inside it: the error list
// alone does not tell where a run stopped (a server lost halfway, a row that cannot be read).
std::string TFrmZudaver::EmpleadoEnCurso() const {
  auto* q = DtmZudaver->QryEmpleado;
  // Gives "" when there is no current row to name. For COD_EMPL 1024 and contract "3 " the result
  // is " (empleado 1024, contrato 3)", with a leading space because it is appended to the error
  // message.
  if (q == nullptr || !q->Active() || q->IsEmpty() || q->Eof()) return "";
  return " (empleado " + rtl::FormatFloat("0", q->FieldByName("COD_EMPL").AsFloat()) +
         ", contrato " + rtl::Trim(q->FieldByName("NRO_CONT").AsString()) + ")";
}

// Three paths share one start: severance (partial or consigned), returnable implements and the
// definitive settlement. The mode matters to the last of them alone; the others are previewed in
// either mode.
void TFrmZudaver::ProcesarReporte(rtl::TComponent*) {
  const std::string modo = gqsProcesoLocal->qsParams->GetParametro("pChEvaAudi")->AsString();
  bool informe = false;  // the definitive report goes through the employees
  try {
    DtmZudaver->gqsProcesoLocal = gqsProcesoLocal;
    TContextoCorrida contexto = DtmZudaver->Contexto;
    // A date text that cannot be converted raises here and ends as an error entry, before any
    // query has run.
    contexto.FecCorte = rtl::StrToDate(EdtFecCesan->Text());
    contexto.TipoNomi = ListaTiposNomina();
    DtmZudaver->FijarContexto(contexto);
    FijarPeriodo();
    // Cleared first so that a substitution chosen in an earlier run does not carry over; the
    // definitive path sets it again from the dialog.
    DtmFrReportes->gBoRptSusticion = false;

    if (RdGrpTipCesa->ItemIndex() != 0) {
      // Partial or consigned severance: always previewed.
      DtmZudaver->Opciones = Opciones();
      // The value -1 stands for "no number", the same as an empty number box further down.
      DtmZudaver->gSmNroReli = -1;
      FijarPeriodo();
      DtmZudaver->ReConsultarQryPreno();
      DtmZudaver->CopiarEmpleadosTemporal();
      auto* local = DtmZudaver->QryLocal;
      local->First();
      if (local->IsEmpty())
        throw rtl::Exception("No se hallaron datos de Cesantias para este periodo.");
      FijarPeriodo();
      DtmFrReportes->frxRptCesantias->ShowReport(true);
      return;
    }

    // Closing the dialog any other way than with OK ends the work here, with no query run and no
    // error recorded.
    if (FrmMenu->ShowModal() != vcl::mrOk) return;
    // The report-choice dialog may set the subtitle and the assignee: the options are taken
    // after it, once for the whole run.
    DtmZudaver->Opciones = Opciones();
    if (gSmTipoReporte == 0) {
      // Empty means -1. "12" is stored as 12, while "40000" is a valid 32-bit number but exceeds
      // 32767 and is refused, which avoids a wrong value after the narrowing cast.
      const std::string reli = rtl::Trim(EdtNroReli->Text());
      if (reli.empty()) {
        DtmZudaver->gSmNroReli = -1;
      } else {
        int32_t nro = 0;
        // The number is kept in 16 bits: a wider one is refused like a text that is no number.
        if (!rtl::TryStrToInt(reli, nro) || nro < std::numeric_limits<int16_t>::min() ||
            nro > std::numeric_limits<int16_t>::max())
          throw rtl::Exception("Número de Reliquidación No Válido");
        DtmZudaver->gSmNroReli = static_cast<int16_t>(nro);
      }
      DtmFrReportes->gBoRptSusticion = FrmMenu->ChkSustitucion->Checked();
      DtmFrReportes->gBoRptCesion = FrmMenu->chkCesion->Checked();
    }
    FijarPeriodo();
    DtmZudaver->ReConsultarQryPreno();

    if (gSmTipoReporte != 0) {
      // Returnable implements: always previewed.
      DtmZudaver->CopiarEmpleadosTemporal();
      FijarPeriodo();
      DtmFrReportes->frxRptImpl->ShowReport(true);
      return;
    }

    DtmZudaver->QryPrenoIngYEgr->SetFilter("COD_EMPL > 0");
    // No matching employee is treated as an error, so the user gets a message in the error list
    // and not an empty report.
    if (!DtmZudaver->FiltQryEmpleado())
      throw rtl::Exception("No se hallaron datos de liquidación para este periodo de liquidación");
    DtmZudaver->CopiarEmpleadosTemporal();
    FijarPeriodo();
    // Raised this late so that earlier failures, such as a bad number or no data, are not blamed
    // on the employee the query happens to stand on.
    informe = true;
    if (gSmPaisEmpr == 6) {
      MostrarReporteMaestroPeru(modo);
    } else {
      const TVAccionRep accion =
          modo == "P" ? TVAccionRep::VarVistaPrevia : TVAccionRep::VarImprimir;
      // The report starts from the first employee, wherever the steps before left the query. The
      // design switch is turned off so that a normal run does not inherit it.
      DtmZudaver->QryEmpleado->First();
      DtmFrReportes->gBoDisenRepor = false;
      DtmFrReportes->reporteDefinitivo(accion);
      // Puts back the filter saved at creation, so the employee list does not keep the one used
      // for the report.
      DtmZudaver->QryEmpleado->SetFilter(DtmZudaver->gStFiltQryEmpleado);
    }
  } catch (const std::exception& e) {
    // The exception stops here and becomes an entry in the process object's error list, which
    // btnErroresClick can report.
    gqsProcesoLocal->GrabarError("Error General del proceso: " + std::string(e.what()) +
                                 (informe ? EmpleadoEnCurso() : std::string()));
  }
}

void TFrmZudaver::TerminarProceso(rtl::TComponent*, bool pBoError, bool pBoCancelado) {
  (void)pBoCancelado;
  MostrarProgreso(false);
  // Must follow MostrarProgreso(false), which disables this button: it ends up enabled exactly
  // when the run had errors.
  btnErrores->SetEnabled(pBoError);
  const std::string texto =
      std::string(pBoError ? "Proceso terminado con errores." : "Proceso terminado Exitosamente") +
      "\r" + "Tiempo de Ejecución: " + gqsProcesoLocal->TimeEllapsed();
  vcl::Application().MessageBox(
      texto, NotasVespro->TituloForma,
      vcl::MB_OK | (pBoError ? vcl::MB_ICONERROR : vcl::MB_ICONINFORMATION));
}

// ---------------------------------------------------------------- read by the data modules

TOpcionesLiquidacion TFrmZudaver::Opciones() const {
  TOpcionesLiquidacion o;
  // Recognized by caption, not by index, so the test holds both for the designed list and for
  // Peru's single item.
  o.Definitiva = ItemSeleccionado(RdGrpTipCesa) == "&Definitiva";
  o.ReglaDias = ItemSeleccionado(RdoGrpDiasT);
  o.ImprimeBases = Marcada(Chkbases);
  o.VacacionesDefinitivas = Marcada(ChkBvacD);
  o.TextoExtingue = Marcada(ChkExtCont);
  o.Consignacion = Marcada(ChkConsignacion);
  o.DatosAdicionales = Marcada(ChkDatAdic);
  o.Subtitulo = EdtSubtitulo != nullptr ? EdtSubtitulo->Text() : std::string();
  o.MuestraPerfil = PrimerItem(RdgMuestraPerfilLiquidacion);
  o.VisualizaTipo = PrimerItem(RdgVisualizar);
  o.ConceptoFijo = Marcada(ChkImprimirConceptoFijo);
  o.Resumen = Marcada(ChkResumen);
  o.BaseSeguridad = Marcada(chkBaseSeguridad);
  o.CodUsua = CodiUsua();
  // Written by the report-choice dialog, which is why ProcesarReporte calls this method after that
  // dialog has closed.
  o.TxtCesi = gStTxtCesi;
  o.DigVeri = gStDigVeri;
  o.Conexion = DCOMCnction;
  return o;
}

std::string TFrmZudaver::CodiUsua() const {
  return hostpkg::gStCodiUsua;
}

std::string TFrmZudaver::Driver() const {
  return hostpkg::gStDriver;
}

char TFrmZudaver::TipoCesa() const {
  return gChTipoCesa;
}
