// The module's main form `TFrmZudaver` (global `FrmZudaver`), the window the host embeds. It
// derives from the host's base process form (connection, company selector, company row, buttons)
// and adds the settlement options, the employee list, the progress view and the run. The unit
// also declares its part of the run context.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_packages/Ugnproce.h"

class TFrmZudaver : public hostpkg::TFrmFormaProcesos {
 public:
  explicit TFrmZudaver(rtl::TComponent* AOwner);
  ~TFrmZudaver() override;
  std::string ClassName() const override { return "TFrmZudaver"; }

  // Bound as OnCreate (through the base form's stream): names the program for the session
  // before the base form's own creation handler connects and selects the company.
  void FormCreate(rtl::TComponent* Sender) override;

  std::string gStTxtCesi;  // the assignee named in the report-choice dialog
  std::string gStDigVeri;  // DIG_VERI of the company's parameter row

 protected:
  void InitializeComponents() override;
};

extern TFrmZudaver* FrmZudaver;

// Run context of the unit.
extern std::string gStTipoNomi;     // payroll-type list of the movement query: "'D'" or "'C'"
extern char gChTipoCesa;            // 'D' definitive, 'P' partial, 'C' consigned
extern int16_t gSmPaisEmpr;         // country code of the selected company; 6 is Peru
extern bool gBoEmpresaNit;          // the company at creation has the special tax identifier
extern std::string gStSQLEmpleado;  // the employee query's designed SQL text
extern std::string gStFechaDesde;   // accrual period of the current accrual row
extern std::string gStFechaHasta;
