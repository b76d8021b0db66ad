/*
 * Builds the report-choice dialog from its embedded stream and passes the user's choices on to the
 * settlement run. The report kind goes to gSmTipoReporte, while the subtitle and the assignee go
 * straight to the main form as soon as a box is clicked. The two exclusive checkboxes keep their
 * own state, which the run reads after the dialog closes with OK.
 */
#include "settlement_module/URNmLiMe.h"

#include "embedded/settlement_module/streams/URNmLiMe.yaml.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/UZudaver.h"

TFrmMenu* FrmMenu = nullptr;

namespace {

constexpr const char* kCaptionDialogo = "Reporte de Liquidación";
constexpr const char* kSubtituloDefinitiva = "Liquidación Final del Contrato de Trabajo";

// Does nothing while the main form or its subtitle edit does not exist yet, so the handlers can
// run without a main form.
void PonerSubtitulo(const std::string& texto) {
  if (FrmZudaver != nullptr && FrmZudaver->EdtSubtitulo != nullptr)
    FrmZudaver->EdtSubtitulo->SetText(texto);
}

}  // namespace

TFrmMenu::TFrmMenu(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {
  using H = void(rtl::TComponent*);
  RegisterMethod<H>("FormShow", [this](rtl::TComponent* s) { FormShow(s); });
  RegisterMethod<H>("RadioGroup1Click", [this](rtl::TComponent* s) { RadioGroup1Click(s); });
  RegisterMethod<H>("BitBtn1Click", [this](rtl::TComponent* s) { BitBtn1Click(s); });
  RegisterMethod<H>("BitBtn2Click", [this](rtl::TComponent* s) { BitBtn2Click(s); });
  RegisterMethod<H>("ChkSustitucionClick", [this](rtl::TComponent* s) { ChkSustitucionClick(s); });
  RegisterMethod<H>("chkCesionClick", [this](rtl::TComponent* s) { chkCesionClick(s); });
}

TFrmMenu::~TFrmMenu() = default;

void TFrmMenu::InitializeComponents() {
  LoadStream(embedded::settlement_module_streams_URNmLiMe_yaml, "URNmLiMe.yaml");
  RadioGroup1 = Find<vcl::TRadioGroup>("RadioGroup1");
  chkRenta = Find<vcl::TCheckBox>("chkRenta");
  ChkSustitucion = Find<vcl::TCheckBox>("ChkSustitucion");
  chkCesion = Find<vcl::TCheckBox>("chkCesion");
  BitBtn1 = Find<vcl::TBitBtn>("BitBtn1");
  BitBtn2 = Find<vcl::TBitBtn>("BitBtn2");
}

void TFrmMenu::FormShow(rtl::TComponent*) {
  // Decided at each showing, since the dialog is reused and another company, with another country,
  // may have been selected in between.
  chkRenta->SetVisible(gSmPaisEmpr == 6);
}

void TFrmMenu::RadioGroup1Click(rtl::TComponent*) {
  // Both options belong to the definitive settlement, item 0; with item 1 they are greyed but keep
  // their checks.
  const bool definitiva = RadioGroup1->ItemIndex() == 0;
  chkRenta->SetEnabled(definitiva);
  ChkSustitucion->SetEnabled(definitiva);
}

void TFrmMenu::BitBtn1Click(rtl::TComponent*) {
  gSmTipoReporte = static_cast<int16_t>(RadioGroup1->ItemIndex());
}

void TFrmMenu::BitBtn2Click(rtl::TComponent*) {
  Close();
}

void TFrmMenu::ChkSustitucionClick(rtl::TComponent*) {
  if (ChkSustitucion->Checked()) {
    PonerSubtitulo(vcl::InputBox(kCaptionDialogo, "Subtítulo del Reporte de Sustitución Patronal",
                                 kSubtituloDefinitiva));
    chkCesion->SetChecked(false);
  } else {
    // Unchecking puts back the same text that the input box offers as its default.
    PonerSubtitulo(kSubtituloDefinitiva);
  }
}

void TFrmMenu::chkCesionClick(rtl::TComponent*) {
  if (chkCesion->Checked()) {
    const std::string cesionario = vcl::InputBox(kCaptionDialogo, "Cesionario : ", "");
    if (FrmZudaver != nullptr) FrmZudaver->gStTxtCesi = cesionario;
    ChkSustitucion->SetChecked(false);
    // Comes after the unchecking above: should that run ChkSustitucionClick, its default subtitle
    // is overwritten here and the subtitle still ends up empty.
    PonerSubtitulo("");
  } else if (FrmZudaver != nullptr) {
    FrmZudaver->gStTxtCesi.clear();
  }
}
