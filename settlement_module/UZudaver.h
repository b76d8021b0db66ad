// The module's main form `TFrmZudaver` (global `FrmZudaver`), the window the host embeds. It
// derives from the host's base process form (connection, company selector, company row, buttons)
// and adds the settlement options, the employee list, the progress view and the run. The unit
// also declares its part of the run context.
//
// A run: "&Preliminar", "Imprimir" or the menu items "&Presentación Preliminar" / "&Imprimir"
// call BitBtnProceso, which hands the process object the company ("pSmCodEmpr") and the mode
// ("pChEvaAudi": "P" preview, "R" print) and runs it: AntesDeProcesar shows the progress view,
// ProcesarReporte produces the chosen report (any failure becomes one error entry
// "Error General del proceso: " + message), TerminarProceso shows the one end-of-run message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_packages/Ugnproce.h"
#include "platform/vcl/Forms.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/DZudaverLiquidacion.h"

class TqsProcesoLocal;

namespace data {
class TDataSet;
}
namespace hostpkg {
class SClientDataSet;
class TVsFecha;
}  // namespace hostpkg
namespace vcl {
class TDBGrid;
class TMenuItem;
}  // namespace vcl

class TFrmZudaver : public hostpkg::TFrmFormaProcesos {
 public:
  // The private message by which an invalid date returns the focus to its edit.
  static constexpr unsigned WM_FECHA_INVALIDA = vcl::WM_USER + 100;

  explicit TFrmZudaver(rtl::TComponent* AOwner);
  ~TFrmZudaver() override;
  std::string ClassName() const override { return "TFrmZudaver"; }

  // ---- controls of the stream
  vcl::TEdit* EdtFecCesan = nullptr;
  hostpkg::TVsFecha* VsFecCesan = nullptr;
  vcl::TRadioGroup* RdGrpTipCesa = nullptr;
  vcl::TRadioGroup* RdoGrpDiasT = nullptr;
  vcl::TEdit* EdtSubtitulo = nullptr;
  vcl::TLabel* LblNroReli = nullptr;
  vcl::TEdit* EdtNroReli = nullptr;
  vcl::TLabel* LblNotaReli = nullptr;
  vcl::TCheckBox* ChkBvacD = nullptr;
  vcl::TCheckBox* Chkbases = nullptr;
  vcl::TRadioGroup* RdgMuestraPerfilLiquidacion = nullptr;
  vcl::TRadioGroup* RdgVisualizar = nullptr;
  vcl::TCheckBox* ChkImprimirConceptoFijo = nullptr;
  vcl::TCheckBox* ChkResumen = nullptr;
  vcl::TCheckBox* ChkExtCont = nullptr;
  vcl::TCheckBox* ChkConsignacion = nullptr;
  vcl::TCheckBox* ChkDatAdic = nullptr;
  vcl::TCheckBox* ChkUtCarRel = nullptr;
  vcl::TCheckBox* chkBaseSeguridad = nullptr;
  vcl::TPageControl* PgeProceso = nullptr;
  vcl::TTabSheet* TbsRegistros = nullptr;
  vcl::TDBGrid* DBGrdEmpleados = nullptr;
  vcl::TTabSheet* TbsProgreso = nullptr;
  vcl::TLabel* lblSubProceso = nullptr;
  vcl::TLabel* LblNomEmpl = nullptr;
  vcl::TLabel* LblEllapsed = nullptr;
  vcl::TLabel* LblItemActual = nullptr;
  vcl::TGauge* GgePorProc = nullptr;
  vcl::TBitBtn* BitBtnImprimir = nullptr;
  vcl::TBitBtn* btnErrores = nullptr;
  vcl::TMenuItem* PresentacionPreliminar1 = nullptr;
  vcl::TMenuItem* Imprimir1 = nullptr;
  hostpkg::SClientDataSet* QryError = nullptr;

  // ---- handlers bound in the stream
  // Names the program for the session before the base form's own creation handler connects and
  // selects the company, then prepares the options, the employee list and the process object.
  void FormCreate(rtl::TComponent* Sender) override;
  void cmbEmpresaChange(rtl::TComponent* Sender) override;
  void RdGrpTipCesaClick(rtl::TComponent* Sender);
  void VsFecCesanClick(rtl::TComponent* Sender);
  void EdtFecCesanChange(rtl::TComponent* Sender);
  void EdtFecExit(rtl::TComponent* Sender);
  void VSDBQbe1Click(rtl::TComponent* Sender);
  void BitBtnProceso(rtl::TComponent* Sender);
  void btnErroresClick(rtl::TComponent* Sender);
  void Salir1Click(rtl::TComponent* Sender);
  void ChkImprimirConceptoFijoClick(rtl::TComponent* Sender);
  void ChkUtCarRelClick(rtl::TComponent* Sender);
  // Bound to no control: the report design switch of the report data module.
  void CheckBox1Click(rtl::TComponent* Sender);

  // ---- process events
  void AntesDeProcesar(rtl::TComponent* Sender);
  void ProcesarReporte(rtl::TComponent* Sender);
  void TerminarProceso(rtl::TComponent* Sender, bool pBoError, bool pBoCancelado);

  // Switches between the employee list and the progress view.
  void MostrarProgreso(bool b);

  // The options the run's computations and reports take, read from the controls now: the one
  // place that reads them; the run takes them once when it starts (DtmZudaver->Opciones).
  TOpcionesLiquidacion Opciones() const;

  // ---- read by the data modules and reports
  std::string CodiUsua() const;
  std::string Driver() const;
  char TipoCesa() const;

  TqsProcesoLocal* gqsProcesoLocal = nullptr;  // the process object, owned by the form
  std::string gStTxtCesi;                      // the assignee named in the report-choice dialog
  std::string gStDigVeri;                      // DIG_VERI of the company's parameter row

 protected:
  void InitializeComponents() override;

 private:
  void WMFechaInvalida(vcl::TMessage& Message);
  void AjustarFormaPeru();
  // What the Peru layout changes, as designed, so that a later company of another country
  // gets it back.
  struct TDisenoNoPeru {
    std::vector<std::string> TiposCesa;
    bool NroReliVisible = true, NotaReliVisible = true, ConsignacionEnabled = true;
    bool PerfilVisible = true, VisualizarVisible = true;
    bool ExtContChecked = false, ConceptoFijoChecked = false;
    std::string SQLBasesPrimas;
  } FDisenoNoPeru;
  std::string ListaTiposNomina();
  static void AgregarItemLista(std::string& pStLista, const std::string& pStItem);
  void FijarPeriodo();
  std::string EmpleadoEnCurso() const;
  void MostrarReporteMaestroPeru(const std::string& pStModo);
};

extern TFrmZudaver* FrmZudaver;

// Run context of the unit.
// gStTipoNomi (payroll-type list of the movement query: "'D'" or "'C'"), gChTipoCesa ('D'
// definitive, 'P' partial, 'C' consigned), gSmPaisEmpr (country code of the selected company; 6 is
// Peru) and gBoEmpresaNit (the company at creation has the special tax identifier) are names for
// members of the data module's run context (DZudaver.h).
extern std::string gStSQLEmpleado;  // the employee query's designed SQL text
