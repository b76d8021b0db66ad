// The report-choice dialog as a definitive run shows it, over the main form of the demo company.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/ScriptedBackend.h"
#include "settlement_module/CZudaver.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/URNmLiMe.h"
#include "settlement_module/UZudaver.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace {

using vcl::TUiRecord;

// The subtitle the form falls back to: it returns when the substitution box is unchecked and when
// its input box is cancelled. Checking the assignment box empties the subtitle instead.
const std::string kSubtitulo = "Liquidación Final del Contrato de Trabajo";

class DialogoReportes : public zudaver_test::ModuloDemo {
 protected:
  DialogoReportes() : ModuloDemo(TBase::Demo, "urnmlime") {}
  // The report kind is a global that outlives the fixture, so it is reset for each test. Without
  // the reset, the value 1 expected after accepting could be left over from an earlier test.
  void SetUp() override {
    CargarModulo();
    gSmTipoReporte = 0;
  }
  // Shows the dialog modally; `pasos` runs inside it.
  int Mostrar(std::function<void(TFrmMenu&)> pasos) {
    // The answer has to be queued before ShowModal, which returns only once the dialog has ended.
    // `pasos` is captured by copy because the stored callback must not depend on the parameter's
    // lifetime.
    ui_.AnswerModal("FrmMenu", [pasos](vcl::TCustomForm& f) { pasos(static_cast<TFrmMenu&>(f)); });
    return FrmMenu->ShowModal();
  }
  std::string Subtitulo() const { return FrmZudaver->EdtSubtitulo->Text(); }
};

TEST_F(DialogoReportes, StreamGivesTheDialogItsControls) {
  TFrmMenu& d = *FrmMenu;
  EXPECT_EQ(d.Caption(), "Reportes Liquidación Definitiva");
  EXPECT_EQ(d.BorderStyle, vcl::TFormBorderStyle::bsSingle);
  EXPECT_EQ(d.BorderIcons, 0u);
  EXPECT_EQ(d.Position, vcl::TPosition::poScreenCenter);
  EXPECT_EQ(d.ClientWidth(), 228);
  EXPECT_EQ(d.ClientHeight(), 276);
  EXPECT_EQ(d.Find<vcl::TLabel>("Label1")->Caption(), "Reportes");
  auto* titulo = d.Find<vcl::TLabel>("Label2");
  EXPECT_EQ(titulo->Caption(), "Liquidación Definitiva");
  EXPECT_TRUE(titulo->Font().Bold());
  EXPECT_EQ(d.RadioGroup1->Caption(), "  Reportes  ");
  EXPECT_EQ(d.RadioGroup1->Items(),
            (std::vector<std::string>{"Liquidación Definitiva", "Implementos Devolutivos"}));
  EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(d.chkRenta->Caption(), "Calculo Renta");
  // Hidden in the design; the country decides its visibility when the dialog is shown.
  EXPECT_FALSE(d.chkRenta->Visible());
  EXPECT_EQ(d.ChkSustitucion->Caption(), "Sustitución Patronal");
  EXPECT_EQ(d.chkCesion->Caption(), "Cesión Patronal");
  for (auto* chk : {d.chkRenta, d.ChkSustitucion, d.chkCesion}) EXPECT_FALSE(chk->Checked());
  EXPECT_EQ(d.BitBtn1->Caption(), "&Aceptar");
  EXPECT_EQ(d.BitBtn1->Kind(), vcl::TBitBtnKind::bkOK);
  EXPECT_EQ(d.BitBtn2->Caption(), "&Cancelar");
  EXPECT_EQ(d.BitBtn2->Kind(), vcl::TBitBtnKind::bkCancel);
}

TEST_F(DialogoReportes, AcceptSetsTheReportKindAndCancelKeepsIt) {
  EXPECT_EQ(Mostrar([](TFrmMenu& d) {
              d.RadioGroup1->SetItemIndex(1);
              d.BitBtn1->Click();
            }),
            vcl::mrOk);
  EXPECT_EQ(gSmTipoReporte, 1);

  // The stored kind is 1 here, so choosing item 0 before cancelling makes a wrongly stored choice
  // visible as 0.
  EXPECT_EQ(Mostrar([](TFrmMenu& d) {
              d.RadioGroup1->SetItemIndex(0);
              d.BitBtn2->Click();
            }),
            vcl::mrCancel);
  EXPECT_EQ(gSmTipoReporte, 1);
  // The selection stays for the next run.
  EXPECT_EQ(FrmMenu->RadioGroup1->ItemIndex(), 0);
}

TEST_F(DialogoReportes, IncomeTaxBoxShowsOnlyForPeru) {
  struct Caso {
    int16_t pais;
    bool visible;
  };
  for (const Caso c : {Caso{6, true}, Caso{1, false}, Caso{0, false}}) {
    // Set before the dialog is shown, because showing it applies the country: 6 reveals the box,
    // while 1 and 0 leave it hidden.
    gSmPaisEmpr = c.pais;
    // Starts as the opposite of the expected value, so a callback that never runs fails the test.
    // For country 6 it starts false and only the dialog can make it true.
    bool visible = !c.visible;
    Mostrar([&](TFrmMenu& d) { visible = d.chkRenta->Visible(); });
    EXPECT_EQ(visible, c.visible) << c.pais;
  }
}

TEST_F(DialogoReportes, ImplementsReportDisablesTheDefinitiveOnlyBoxes) {
  TFrmMenu& d = *FrmMenu;
  // Checking the substitution box opens an input box at once, so its answer must be waiting even
  // though this test ignores the text.
  ui_.AnswerInputBox("x");
  d.ChkSustitucion->SetChecked(true);
  d.RadioGroup1->SetItemIndex(1);
  EXPECT_FALSE(d.ChkSustitucion->Enabled());
  EXPECT_TRUE(d.ChkSustitucion->Checked());  // keeps its check mark
  EXPECT_FALSE(d.chkRenta->Enabled());
  EXPECT_TRUE(d.chkCesion->Enabled());
  d.RadioGroup1->SetItemIndex(0);
  EXPECT_TRUE(d.ChkSustitucion->Enabled());
  EXPECT_TRUE(d.chkRenta->Enabled());
}

TEST_F(DialogoReportes, SubstitutionAsksForTheSubtitle) {
  TFrmMenu& d = *FrmMenu;
  ui_.AnswerInputBox("Sustitución de prueba");
  d.ChkSustitucion->SetChecked(true);
  EXPECT_EQ(Subtitulo(), "Sustitución de prueba");
  const auto boxes = ui_.Records(TUiRecord::Kind::InputBox);
  // Stops the test before the index below would read past an empty list.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Reporte de Liquidación");
  EXPECT_EQ(boxes[0].text, "Subtítulo del Reporte de Sustitución Patronal");

  d.ChkSustitucion->SetChecked(false);
  EXPECT_EQ(Subtitulo(), kSubtitulo);

  // Cancelling the input box gives the default subtitle.
  FrmZudaver->EdtSubtitulo->SetText("otro");
  // The subtitle was just set to "otro", so finding the default afterwards proves that the
  // cancelled box wrote it, and not the earlier uncheck.
  ui_.CancelInputBox();
  d.ChkSustitucion->SetChecked(true);
  EXPECT_EQ(Subtitulo(), kSubtitulo);
}

TEST_F(DialogoReportes, SubstitutionAndAssignmentExcludeEachOther) {
  TFrmMenu& d = *FrmMenu;
  ui_.AnswerInputBox("Sustitución");
  d.ChkSustitucion->SetChecked(true);

  ui_.AnswerInputBox("Cesionaria S.A.");
  d.chkCesion->SetChecked(true);
  EXPECT_FALSE(d.ChkSustitucion->Checked());
  // Empty and not the default: the assignment takes over from the substitution, which differs from
  // simply unchecking the substitution box.
  EXPECT_EQ(Subtitulo(), "");
  EXPECT_EQ(FrmZudaver->gStTxtCesi, "Cesionaria S.A.");
  const auto boxes = ui_.Records(TUiRecord::Kind::InputBox);
  // Two boxes for two checks: unchecking the substitution from code asks for no text of its own.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, "Reporte de Liquidación");
  EXPECT_EQ(boxes[1].text, "Cesionario : ");

  // Checking the substitution again unchecks the assignment, whose name is then forgotten.
  ui_.AnswerInputBox("Sustitución 2");
  // The exclusion works in this direction too, and the new answer replaces the subtitle that the
  // assignment had emptied.
  d.ChkSustitucion->SetChecked(true);
  EXPECT_FALSE(d.chkCesion->Checked());
  EXPECT_EQ(FrmZudaver->gStTxtCesi, "");
  EXPECT_EQ(Subtitulo(), "Sustitución 2");
}

}  // namespace
