// The report-choice dialog `TFrmMenu` (global `FrmMenu`), shown modally by a definitive
// settlement run; created once at load and reused, so its choices persist between runs.
//
// The run goes on only when the dialog closes with OK ("&Aceptar"), which also sets
// gSmTipoReporte to the chosen report (0 definitive settlement, 1 returnable implements).
// "Sustitución Patronal" and "Cesión Patronal" exclude each other; checking one asks for its
// text with an input box (the substitution's subtitle, the assignee) and writes it to the main
// form.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"

class TFrmMenu : public vcl::TForm {
 public:
  explicit TFrmMenu(rtl::TComponent* AOwner);
  ~TFrmMenu() override;
  std::string ClassName() const override { return "TFrmMenu"; }

  vcl::TRadioGroup* RadioGroup1 = nullptr;
  vcl::TCheckBox* chkRenta = nullptr;
  vcl::TCheckBox* ChkSustitucion = nullptr;
  vcl::TCheckBox* chkCesion = nullptr;
  vcl::TBitBtn* BitBtn1 = nullptr;
  vcl::TBitBtn* BitBtn2 = nullptr;

  void FormShow(rtl::TComponent* Sender);
  void RadioGroup1Click(rtl::TComponent* Sender);
  void BitBtn1Click(rtl::TComponent* Sender);
  void BitBtn2Click(rtl::TComponent* Sender);
  void ChkSustitucionClick(rtl::TComponent* Sender);
  void chkCesionClick(rtl::TComponent* Sender);

 protected:
  void InitializeComponents() override;
};

extern TFrmMenu* FrmMenu;
