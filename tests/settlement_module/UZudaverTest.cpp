// The main form on the demo database, loaded through the module's entry point and driven
// headless with the scripted back-end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/data/SClientDataSet.h"
#include "platform/host_packages/VNotas.h"
#include "platform/host_packages/VSDBQbe.h"
#include "platform/host_packages/VsFecha.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScriptedBackend.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "settlement_module/CZudaver.h"
#include "settlement_module/DFrReportes.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/RZudaLixPe.h"
#include "settlement_module/URNmLiMe.h"
#include "settlement_module/UZudaver.h"
#include "tests/settlement_module/ModuloDemo.h"

namespace {

using vcl::TUiRecord;

// Loading is left to each test, because the company is chosen at load time and decides the layout.
// A test calls Cargar first, then drives the form through its controls and reads the outcome from
// the globals, the data modules and the recorded dialogs.
class FormaPrincipal : public zudaver_test::ModuloDemo {
 protected:
  FormaPrincipal() : ModuloDemo(TBase::Demo, "uzudaver") {}
  // Capturing starts before the module is loaded, so that reports previewed by a run end up by
  // name in vistas_.
  void SetUp() override { CapturarVistas(); }
  TFrmZudaver& Cargar(const std::wstring& empresa = zudaver_test::kColombia) {
    return CargarModulo(empresa);
  }
  // Keeps to message boxes; input boxes and modal dialogs are recorded under their own kinds and
  // counted separately.
  std::vector<TUiRecord> Mensajes() const { return ui_.Records(TUiRecord::Kind::MessageBox); }
};

TEST_F(FormaPrincipal, StreamGivesTheControlsTheirCaptionsAndDefaults) {
  TFrmZudaver& f = Cargar();
  EXPECT_EQ(f.Caption(),
            "GESTION ADMON. DE REC. HUMANOS - Nómina - Reporte de Liquidación Orvalia Marsa");
  EXPECT_EQ(f.ClientWidth(), 647);
  EXPECT_EQ(f.ClientHeight(), 634);
  EXPECT_EQ(f.HelpContext, 5604005);
  EXPECT_EQ(f.NotasVespro->TituloForma, "Rep. Liquidación Definitiva Orvalia Marsa");
  EXPECT_EQ(hostpkg::gStNombProg, "VZudaver");

  struct Caso {
    const char* control;
    std::string valor;  // caption, text, check state or items as the control shows them
  };
  // Reading through the TControl base lets one table cover labels, boxes, tabs, buttons and edits.
  // For an edit such as EdtSubtitulo the value compared is its text.
  auto caption = [&](const char* n) { return f.Find<vcl::TControl>(n)->Caption(); };
  const Caso captions[] = {
      {"LblFecCesan", "F&echa de Pago"},
      {"RdGrpTipCesa", " Tipo "},
      {"RdoGrpDiasT", "  Dias Trabajados  "},
      {"LblSubtitulo", "Subtítulo :"},
      {"LblNroReli", "Nro. Reliquidación:"},
      {"LblNotaReli",
       "(Si desea imprimir una liquidacíón Definitiva Normal deje este campo en blanco)"},
      {"ChkBvacD", "Utilizar Concepto de Vacaciones Definitivas"},
      {"Chkbases", "Imprime bases"},
      {"RdgMuestraPerfilLiquidacion", "Visualizar Perfil de Liquidación"},
      {"RdgVisualizar", "Visualizar"},
      {"ChkImprimirConceptoFijo", "Imprimir conceptos fijos del Empleado"},
      {"GrbOpcionReporte", "Opción de Reporte"},
      {"ChkResumen", "Resumen"},
      {"ChkExtCont", "Insertar Texto Fecha Extingue Contrato"},
      {"ChkConsignacion", "Consignación"},
      {"ChkDatAdic", "Datos Adicionales"},
      {"ChkUtCarRel", "Utiliza Cargo Relacionado"},
      {"chkBaseSeguridad", "Mostrar Base de Seguridad Social"},
      {"TbsRegistros", "Empleados a Procesar"},
      {"TbsProgreso", "Estadísticas del Proceso"},
      {"lblSubProceso", "Procesando..."},
      {"LblUltimoRegistro", "Último Registro Procesado:"},
      {"LblTiempoTranscurrido", "Tiempo Transcurrido:"},
      {"LblNomEmpl", "Último Empleado"},
      {"LblEllapsed", "Lapso"},
      {"LblItemActual", "0 de 0"},
      {"BtnActualizar", "Actualizar"},
      {"BtnCancelar", "Cancelar"},
      {"BitBtnAcepta", "&Preliminar"},
      {"BitBtnImprimir", "Imprimir"},
      {"btnErrores", "&Errores"},
      {"EdtSubtitulo", "Liquidación Final del Contrato de Trabajo"},
      {"EdtNroReli", ""},
  };
  for (const auto& c : captions) EXPECT_EQ(caption(c.control), c.valor) << c.control;

  using Items = std::vector<std::string>;
  // The ampersand marks the accelerator key and is part of the stored item text, so it has to be
  // in the expected strings.
  EXPECT_EQ(f.RdGrpTipCesa->Items(), (Items{"&Definitiva", "&Parcial", "C&onsignadas"}));
  EXPECT_EQ(f.RdGrpTipCesa->Columns(), 3);
  EXPECT_EQ(f.RdGrpTipCesa->ItemIndex(), 0);
  EXPECT_EQ(f.RdoGrpDiasT->Items(), (Items{"Empleado", "Comerciales", "Julianos"}));
  EXPECT_EQ(f.RdoGrpDiasT->ItemIndex(), 0);
  EXPECT_EQ(f.RdgMuestraPerfilLiquidacion->Items(), (Items{"Sí", "No"}));
  EXPECT_EQ(f.RdgMuestraPerfilLiquidacion->ItemIndex(), 0);
  EXPECT_EQ(f.RdgVisualizar->Items(), (Items{"Tipo de Contrato", "Estado de Cargo"}));
  EXPECT_EQ(f.RdgVisualizar->ItemIndex(), 0);

  for (auto* chk : {f.ChkBvacD, f.Chkbases, f.ChkExtCont})
    EXPECT_TRUE(chk->Checked()) << chk->Name();
  for (auto* chk : {f.ChkImprimirConceptoFijo, f.ChkResumen, f.ChkConsignacion, f.ChkDatAdic,
                    f.ChkUtCarRel, f.chkBaseSeguridad})
    EXPECT_FALSE(chk->Checked()) << chk->Name();
  EXPECT_TRUE(f.ChkImprimirConceptoFijo->Enabled());

  EXPECT_EQ(f.VsFecCesan->Hint(), "Fecha");
  EXPECT_EQ(f.BitBtnAcepta->Hint(), "Presentación Preliminar");
  EXPECT_EQ(f.VSDBQbe1->Tag, 1);
  // The error button and the progress page belong to a run: before the first one the button is
  // disabled, the page is hidden and the employee list is in front.
  EXPECT_FALSE(f.btnErrores->Enabled());
  EXPECT_FALSE(f.Find<vcl::TControl>("BtnCancelar")->Visible());
  EXPECT_FALSE(f.TbsProgreso->TabVisible());
  EXPECT_EQ(f.PgeProceso->ActivePage(), f.TbsRegistros);
  EXPECT_FALSE(f.MniAyuda->Visible());

  // The "&Archivo" menu of the inherited main menu.
  auto* archivo = f.Find<vcl::TMenuItem>("Archivo1");
  // A missing menu would make the caption check dereference null, so the test stops here.
  ASSERT_NE(archivo, nullptr);
  EXPECT_EQ(archivo->Caption(), "&Archivo");
  std::vector<std::string> menu;
  for (const char* n : {"PresentacionPreliminar1", "PrepararPagina1", "Imprimir1", "N1", "Salir1"})
    menu.push_back(f.Find<vcl::TMenuItem>(n)->Caption());
  // The "-" entry is the separator line, which the VCL represents as a menu item with that
  // caption.
  EXPECT_EQ(menu,
            (Items{"&Presentación Preliminar", "&Preparar Página", "&Imprimir", "-", "&Salir"}));

  // The grid shows the employee list with its columns, in order.
  std::vector<std::string> columnas;
  for (const auto& c : f.DBGrdEmpleados->Columns()) columnas.push_back(c.FieldName);
  // Vectors compare element by element, so a column that is moved, missing or added fails the
  // check. The comparison uses field names and does not cover the column titles.
  EXPECT_EQ(columnas, (Items{"COD_EMPL", "NOM_EMPL", "APE_EMPL", "NRO_CONT", "TIP_CONT", "COD_CENP",
                             "COD_CCOS", "FOR_PAGO", "COD_TNOM", "COD_GPRO", "RMT_NIVE", "COD_ARBO",
                             "IDE_ARBO", "COD_NIV1", "COD_NIV2", "COD_NIV3", "COD_NIV4", "COD_NIV5",
                             "COD_NIV6", "COD_NIV7", "FEC_ANTI", "COD_ESCA"}));
  EXPECT_EQ(f.DBGrdEmpleados->DataSource(), DtmZudaver->DtsEmpleado);
  EXPECT_EQ(f.DBGrdEmpleados->Color(), vcl::clInfoBk);
}

TEST_F(FormaPrincipal, CompanyChangeSetsTodayTheCountryAndTheColombianLayout) {
  TFrmZudaver& f = Cargar(L"1");
  EXPECT_EQ(f.EdtFecCesan->Text(), rtl::DateToStr(rtl::Date()));
  // The edit and the date picker must hold the same text from the start, since later changes to
  // one are carried to the other.
  EXPECT_EQ(f.VsFecCesan->Fecha(), f.EdtFecCesan->Text());
  // Country 6 is the code that switches the form to the Peru layout; here it is enough that the
  // company has another one.
  EXPECT_NE(gSmPaisEmpr, 6);
  EXPECT_EQ(gChTipoCesa, 'D');
  // The company's parameter rows: withholding bracket and check digit.
  EXPECT_EQ(gSmCodRang, 1);
  EXPECT_EQ(f.gStDigVeri, "3");
  EXPECT_FALSE(gBoEmpresaNit);
  EXPECT_EQ(f.RdGrpTipCesa->Items().size(), 3u);
  EXPECT_TRUE(f.EdtNroReli->Visible());
  EXPECT_TRUE(f.ChkConsignacion->Enabled());
  EXPECT_TRUE(f.RdgVisualizar->Visible());
  EXPECT_EQ(f.VSDBQbe1->Empresa(), f.cmbEmpresa->Text());
  // The list opens empty for the company; the query-by-example starts from the designed text.
  auto* empleados = DtmZudaver->QryEmpleado;
  EXPECT_EQ(f.VSDBQbe1->Dataset(), empleados);
  EXPECT_TRUE(empleados->Active());
  // Active but empty: the query is open, so the grid has its columns, yet no employee is listed
  // until the query-by-example picks some.
  EXPECT_TRUE(empleados->IsEmpty());
  // The stored SQL must no longer contain the employee parameter, because this text becomes the
  // list's command below.
  EXPECT_EQ(gStSQLEmpleado.find(":P_COD_EMPL"), std::string::npos);
  // Calling the handler directly runs just the form's own code, which puts the stored SQL back as
  // the command of the list.
  f.VSDBQbe1Click(f.VSDBQbe1);
  EXPECT_EQ(empleados->CommandText(), gStSQLEmpleado);
}

TEST_F(FormaPrincipal, PeruCompanyKeepsOnlyTheDefinitiveKindAndItsOwnSubtitle) {
  TFrmZudaver& f = Cargar(L"2");
  EXPECT_EQ(gSmPaisEmpr, 6);
  EXPECT_EQ(gSmCodRang, 2);
  EXPECT_EQ(f.gStDigVeri, "0");
  // The Peru layout replaces the text of the shared bases query, so a later switch to another
  // country has to put the designed text back.
  EXPECT_EQ(DtmZudaver->QryNmBasesPrimas->CommandText(),
            DtmZudaver->QryNmBasesPrimasPeru->CommandText());
  EXPECT_EQ(f.RdGrpTipCesa->Items(), std::vector<std::string>{"&Definitiva"});
  EXPECT_EQ(f.RdGrpTipCesa->ItemIndex(), 0);
  EXPECT_EQ(f.EdtSubtitulo->Text(), "LIQUIDACION DE BENEFICIOS SOCIALES");
  // The element type is spelled out because the controls are of different classes, and a plain
  // braced list of mixed pointers gives the loop no common type.
  for (auto* c :
       std::initializer_list<vcl::TControl*>{f.LblNroReli, f.EdtNroReli, f.LblNotaReli,
                                             f.RdgMuestraPerfilLiquidacion, f.RdgVisualizar})
    EXPECT_FALSE(c->Visible()) << c->Name();
  EXPECT_FALSE(f.ChkConsignacion->Enabled());
  EXPECT_FALSE(f.ChkExtCont->Checked());
  EXPECT_TRUE(f.ChkImprimirConceptoFijo->Checked());
  // The global must agree with the box above, since changing the layout also has to reach the
  // value held outside the form.
  EXPECT_TRUE(gBoImprConcFijo);
}

TEST_F(FormaPrincipal, KindSelectorSetsTheKindTheSubtitleAndTheFixedConceptsBox) {
  TFrmZudaver& f = Cargar();
  struct Caso {
    int item;
    char tipo;
    std::string subtitulo;
    bool conceptosFijos;
  };
  // The form opens on item 0, so the table starts with 1 and ends with 0: each row is a real
  // change of selection. The last row also shows the fixed-concepts box becoming enabled again
  // after two kinds that disable it.
  const Caso casos[] = {
      {1, 'P', "Liquidación Parcial de Cesantías", false},
      {2, 'C', "Liquidación Consignada de Cesantías", false},
      {0, 'D', "Liquidación Final del Contrato de Trabajo", true},
  };
  for (const auto& c : casos) {
    f.RdGrpTipCesa->SetItemIndex(c.item);
    EXPECT_EQ(gChTipoCesa, c.tipo);
    // The form's method and the global must give the same letter, as both report the selected
    // kind.
    EXPECT_EQ(f.TipoCesa(), c.tipo);
    EXPECT_EQ(f.EdtSubtitulo->Text(), c.subtitulo);
    EXPECT_EQ(f.ChkImprimirConceptoFijo->Enabled(), c.conceptosFijos);
  }
  // No selection changes nothing.
  f.RdGrpTipCesa->SetItemIndex(-1);
  // Index -1 means no item is selected. The kind and subtitle remain those of the last table row,
  // 'D' and the final settlement text.
  EXPECT_EQ(gChTipoCesa, 'D');
  EXPECT_EQ(f.EdtSubtitulo->Text(), "Liquidación Final del Contrato de Trabajo");
}

TEST_F(FormaPrincipal, OptionHandlersWriteTheRunContext) {
  TFrmZudaver& f = Cargar();
  f.ChkImprimirConceptoFijo->SetChecked(true);
  EXPECT_TRUE(gBoImprConcFijo);
  // The other two boxes bound to the same handler read the fixed-concepts box, not themselves.
  f.ChkImprimirConceptoFijo->SetChecked(false);
  // The fixed-concepts box is unchecked and this one becomes checked, yet the flag stays false. If
  // the handler read its sender, the flag would turn true.
  f.ChkDatAdic->SetChecked(true);
  EXPECT_FALSE(gBoImprConcFijo);
  f.ChkImprimirConceptoFijo->SetChecked(true);
  f.ChkExtCont->SetChecked(false);
  // The reverse case: the sender was just unchecked while the fixed-concepts box is checked, so
  // the flag stays true.
  EXPECT_TRUE(gBoImprConcFijo);

  f.ChkUtCarRel->SetChecked(true);
  EXPECT_TRUE(DtmZudaver->gBoUtlCarRela);
  f.ChkUtCarRel->SetChecked(false);
  EXPECT_FALSE(DtmZudaver->gBoUtlCarRela);

  // A loose box with no owner, so it is destroyed by leaving this scope and by nothing else.
  // Passed as the sender, it shows that the handler takes the design flag from the box it is
  // given.
  vcl::TCheckBox diseno(nullptr);
  diseno.SetChecked(true);
  f.CheckBox1Click(&diseno);
  EXPECT_TRUE(DtmFrReportes->gBoDisenRepor);

  EXPECT_EQ(f.CodiUsua(), hostpkg::gStCodiUsua);
  EXPECT_EQ(f.Driver(), hostpkg::gStDriver);
}

TEST_F(FormaPrincipal, DatePickerAndPaymentDateEditFollowEachOther) {
  TFrmZudaver& f = Cargar();
  const std::string antes = f.EdtFecCesan->Text();
  // An empty answer plays a user who closes the date dialog without choosing.
  ui_.AnswerDate(std::nullopt);
  f.VsFecCesan->Click();  // cancelled: "UNKNOWN", the edit keeps its date
  EXPECT_EQ(f.EdtFecCesan->Text(), antes);

  ui_.AnswerDate(rtl::EncodeDate(2026, 11, 30));
  f.VsFecCesan->Click();
  EXPECT_EQ(f.EdtFecCesan->Text(), rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));

  // The other direction: typing in the edit updates the picker at once, without a click or a
  // change of focus.
  f.EdtFecCesan->SetText("15/10/2026");
  EXPECT_EQ(f.VsFecCesan->Fecha(), "15/10/2026");
}

TEST_F(FormaPrincipal, LeavingThePaymentDateWithANonDateKeepsTheFocusAndSaysSo) {
  TFrmZudaver& f = Cargar();
  // The date is checked when the focus leaves the edit, so the edit must have the focus first;
  // otherwise there would be no exit to refuse.
  ASSERT_TRUE(f.EdtFecCesan->SetFocus());
  f.EdtFecCesan->SetText("31/02/20xx");
  EXPECT_FALSE(f.EdtNroReli->SetFocus());  // the exit is refused silently
  EXPECT_TRUE(Mensajes().empty());

  // The refusal only queues the notice. The message box appears once the message queue is
  // processed, after the focus change has finished, which is why none was recorded above.
  vcl::Application().ProcessMessages();
  const auto m = Mensajes();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text, "La Fecha de Liquidación de Cesantías no tiene un formato válido de fecha");
  EXPECT_EQ(f.ActiveControl(), f.EdtFecCesan);
  EXPECT_EQ(f.EdtFecCesan->SelStart(), 0);
  // The whole text is selected, from 0 over the 10 characters of "31/02/20xx", so that the next
  // keystroke replaces it.
  EXPECT_EQ(f.EdtFecCesan->SelLength(), 10);

  // Another control named by the message gets only the second part.
  vcl::TMessage msg{TFrmZudaver::WM_FECHA_INVALIDA, reinterpret_cast<uintptr_t>(f.EdtNroReli), 0};
  // The message carries a pointer to the control concerned, and Dispatch handles it at once
  // without the queue. The field name is put in front for the payment date alone, hence the
  // leading space in the text for this edit.
  f.Dispatch(msg);
  EXPECT_EQ(Mensajes().back().text, " no tiene un formato válido de fecha");

  // A valid date lets the focus go.
  f.EdtFecCesan->SetText(rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));
  // The edit must hold the focus again for the next line to be an exit from it, now with a date
  // that passes the check.
  ASSERT_TRUE(f.EdtFecCesan->SetFocus());
  EXPECT_TRUE(f.EdtNroReli->SetFocus());
}

// ---------------------------------------------------------------- runs

TEST_F(FormaPrincipal, ARunShowsTheProgressViewAndEndsWithOneMessage) {
  TFrmZudaver& f = Cargar();
  // A definitive run whose dialog is cancelled: no report and no error.
  bool visto = false;
  // The callback runs in the middle of the run, which is the one moment when the running state can
  // be seen: the click further down returns only after the form has been put back.
  ui_.AnswerModal("FrmMenu", [&](vcl::TCustomForm& menu) {
    visto = true;
    EXPECT_TRUE(f.TbsProgreso->TabVisible());
    EXPECT_EQ(f.PgeProceso->ActivePage(), f.TbsProgreso);
    EXPECT_TRUE(f.btnErrores->Enabled());
    // The company, the query-by-example and the grid feed the run, so they are locked while it
    // lasts. The two start buttons stay enabled.
    EXPECT_FALSE(f.cmbEmpresa->Enabled());
    EXPECT_FALSE(f.VSDBQbe1->Enabled());
    EXPECT_FALSE(f.DBGrdEmpleados->Enabled());
    EXPECT_TRUE(f.BitBtnAcepta->Enabled());
    EXPECT_TRUE(f.BitBtnImprimir->Enabled());
    // BitBtn2 is the cancel button of the dialog; the run then ends without a report and still
    // counts as successful.
    vcl::ClickControl(&menu, "BitBtn2");
  });
  vcl::ClickControl(&f, "BitBtnAcepta");
  // Without this check a dialog that never opened would skip the expectations inside the callback
  // unnoticed.
  EXPECT_TRUE(visto);

  const auto m = Mensajes();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "Rep. Liquidación Definitiva Orvalia Marsa");
  // rfind with position 0 tests for a prefix: it returns 0 only if the text starts with the given
  // string. The elapsed time after it differs between runs.
  EXPECT_EQ(m[0].text.rfind("Proceso terminado Exitosamente\rTiempo de Ejecución: ", 0), 0u)
      << m[0].text;
  // The first ": " in the message is the one before the time, so skipping two characters from
  // there leaves just the elapsed time.
  EXPECT_EQ(m[0].text.substr(m[0].text.find(": ") + 2), f.gqsProcesoLocal->TimeEllapsed());
  EXPECT_EQ(m[0].flags, vcl::MB_OK | vcl::MB_ICONINFORMATION);
  EXPECT_TRUE(Errores().empty());
  // Everything the run changed is back: the button is disabled, the progress page hidden, the
  // employee list in front and the company selectable.
  EXPECT_FALSE(f.btnErrores->Enabled());
  EXPECT_FALSE(f.TbsProgreso->TabVisible());
  EXPECT_EQ(f.PgeProceso->ActivePage(), f.TbsRegistros);
  EXPECT_TRUE(f.cmbEmpresa->Enabled());
  // The quotes are part of the value, not just of this test.
  EXPECT_EQ(gStTipoNomi, "'D'");
}

TEST_F(FormaPrincipal, EachStartGivesTheProcessTheCompanyAndItsMode) {
  TFrmZudaver& f = Cargar();
  struct Caso {
    rtl::TComponent* origen;
    std::string modo;
  };
  // Both preview origins give "P" and both print origins give "R", so a button and its menu item
  // must behave alike.
  const Caso casos[] = {{f.BitBtnAcepta, "P"},
                        {f.PresentacionPreliminar1, "P"},
                        {f.BitBtnImprimir, "R"},
                        {f.Imprimir1, "R"}};
  for (const auto& c : casos) {
    // Each definitive run opens the dialog once and uses up one answer, so a new one is queued per
    // pass. The empty callback presses no button.
    ui_.AnswerModal("FrmMenu", [](vcl::TCustomForm&) {});
    // The origin is passed as the sender, from which the run works out its mode; a call with
    // another component would not test that choice.
    f.BitBtnProceso(c.origen);
    auto* p = f.gqsProcesoLocal->qsParams;
    EXPECT_EQ(p->GetParametro("pChEvaAudi")->AsString(), c.modo) << c.origen->Name();
    EXPECT_EQ(p->GetParametro("pSmCodEmpr")->Valor(), rtl::Variant(int32_t{1}));
  }
  EXPECT_EQ(ui_.Records(TUiRecord::Kind::Modal).size(), 4u);
  EXPECT_EQ(Mensajes().size(), 4u);
  // The data module must point to the same process object as the form, so that both work on one
  // set of parameters.
  EXPECT_EQ(DtmZudaver->gqsProcesoLocal, f.gqsProcesoLocal);
}

TEST_F(FormaPrincipal, ARunFailureIsRecordedOnceAndEnablesTheErrorReport) {
  TFrmZudaver& f = Cargar();
  // Partial severance over the empty employee list: nothing to print.
  f.RdGrpTipCesa->SetItemIndex(1);
  vcl::ClickControl(&f, "BitBtnImprimir");
  // Comparing the whole list also proves that the failure was recorded once and that no second
  // error followed it.
  EXPECT_EQ(Errores(), std::vector<std::string>{"Error General del proceso: No se hallaron datos "
                                                "de Cesantias para este periodo."});
  // The partial kind runs with payroll type 'C' although its own letter is 'P'; the definitive
  // kind uses 'D'.
  EXPECT_EQ(gStTipoNomi, "'C'");
  // -1 is the value for a run without a reliquidation number.
  EXPECT_EQ(DtmZudaver->gSmNroReli, -1);
  EXPECT_TRUE(ui_.Records(TUiRecord::Kind::Modal).empty());  // no report-choice dialog
  const auto m = Mensajes();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text.rfind("Proceso terminado con errores.\rTiempo de Ejecución: ", 0), 0u);
  EXPECT_EQ(m[0].flags, vcl::MB_OK | vcl::MB_ICONERROR);
  // Unlike after a successful run, the button stays enabled, so the user can open the recorded
  // errors.
  EXPECT_TRUE(f.btnErrores->Enabled());

  // A clean run afterwards leaves "&Errores" disabled again.
  f.RdGrpTipCesa->SetItemIndex(0);
  ui_.AnswerModal("FrmMenu", [](vcl::TCustomForm&) {});
  vcl::ClickControl(&f, "BitBtnAcepta");
  // The earlier failure is gone from the list: a new run starts with no errors instead of adding
  // to the old ones.
  EXPECT_TRUE(Errores().empty());
  EXPECT_FALSE(f.btnErrores->Enabled());
}

TEST_F(FormaPrincipal, PaymentDateThatIsNoDateFailsTheRun) {
  TFrmZudaver& f = Cargar();
  // The run converts the date itself and does not rely on the check made when the edit loses the
  // focus.
  f.EdtFecCesan->SetText("no es fecha");
  vcl::ClickControl(&f, "BitBtnAcepta");
  const auto e = Errores();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].rfind("Error General del proceso: ", 0), 0u) << e[0];
  // The wording after the prefix comes from the failed date conversion; the test asks only that
  // there is some.
  EXPECT_GT(e[0].size(), std::string("Error General del proceso: ").size());
  // The date is converted before the report choice, so a bad one ends the run with no dialog
  // shown.
  EXPECT_TRUE(ui_.Records(TUiRecord::Kind::Modal).empty());
}

TEST_F(FormaPrincipal, ReliquidationNumberOfADefinitiveSettlement) {
  TFrmZudaver& f = Cargar();
  const std::string invalido = "Error General del proceso: Número de Reliquidación No Válido";
  struct Caso {
    std::string texto;
    int16_t nro;  // gSmNroReli after the run
    bool valido;
  };
  // Blank text means no number and becomes -1, while -2 is accepted as typed. "abc" and "3.5" are
  // not whole numbers, and 70000 exceeds 32767, the largest int16_t. These three leave the old
  // value, 77, in place.
  const Caso casos[] = {
      {"3", 3, true},     {"  ", -1, true},     {"-2", -2, true},
      {"abc", 77, false}, {"70000", 77, false}, {"3.5", 77, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // Set again for each row, so that a rejected text can be told from one that stored a number:
    // after "abc" the field must still hold 77 and not the value of the row before.
    DtmZudaver->gSmNroReli = 77;
    f.EdtNroReli->SetText(c.texto);
    ui_.AnswerModal("FrmMenu", {"click BitBtn1"});
    vcl::ClickControl(&f, "BitBtnAcepta");
    EXPECT_EQ(DtmZudaver->gSmNroReli, c.nro);
    // A valid number goes on to the employee filter, which finds nothing in the empty list.
    const auto e = Errores();
    // Valid rows fail too, because no employee was chosen, so the number of errors tells nothing;
    // only the text separates the two cases.
    ASSERT_EQ(e.size(), 1u);
    if (c.valido)
      EXPECT_NE(e[0], invalido);
    else
      EXPECT_EQ(e[0], invalido);
  }

  // The returnable-implements report does not read the field.
  DtmZudaver->gSmNroReli = 77;
  f.EdtNroReli->SetText("abc");
  ui_.AnswerModal("FrmMenu", {"set RadioGroup1 1", "click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnImprimir");
  // Kind 1 is the implements report. It ends without errors although the edit holds "abc", and 77
  // survives because the number is never parsed.
  EXPECT_EQ(gSmTipoReporte, 1);
  EXPECT_EQ(DtmZudaver->gSmNroReli, 77);
  EXPECT_TRUE(Errores().empty());
  EXPECT_EQ(vistas_, std::vector<std::string>{"frxRptImpl"});  // previewed, also from "Imprimir"
}

TEST_F(FormaPrincipal, DialogChoicesReachTheReportModuleForTheDefinitiveReport) {
  TFrmZudaver& f = Cargar();
  DtmFrReportes->gBoRptSusticion = true;
  // Checking the box inside the dialog opens the input box, so this answer has to be queued before
  // the run starts.
  ui_.AnswerInputBox("Subtítulo especial");
  ui_.AnswerModal("FrmMenu", {"set ChkSustitucion true", "click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnAcepta");
  EXPECT_TRUE(DtmFrReportes->gBoRptSusticion);
  EXPECT_FALSE(DtmFrReportes->gBoRptCesion);
  EXPECT_EQ(f.EdtSubtitulo->Text(), "Subtítulo especial");

  ui_.AnswerInputBox("Cesionaria S.A.");
  ui_.AnswerModal("FrmMenu", {"set chkCesion true", "click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnAcepta");
  // The substitution box was still checked from the first run. Checking the assignment unchecks
  // it, so the two flags swap without the script touching the other box.
  EXPECT_FALSE(DtmFrReportes->gBoRptSusticion);
  EXPECT_TRUE(DtmFrReportes->gBoRptCesion);
  EXPECT_EQ(f.gStTxtCesi, "Cesionaria S.A.");

  // A partial run clears the substitution flag and leaves the assignment as it was.
  DtmFrReportes->gBoRptSusticion = true;
  f.RdGrpTipCesa->SetItemIndex(2);
  vcl::ClickControl(&f, "BitBtnAcepta");
  // The flag was set to true just before the run, so false here can only come from the run itself.
  EXPECT_FALSE(DtmFrReportes->gBoRptSusticion);
  EXPECT_TRUE(DtmFrReportes->gBoRptCesion);
}

TEST_F(FormaPrincipal, SalirClosesTheForm) {
  TFrmZudaver& f = Cargar();
  f.Show();
  // The form has to be visible first, or the last check would hold even if the menu item did
  // nothing.
  ASSERT_TRUE(f.Visible());
  f.Find<vcl::TMenuItem>("Salir1")->Click();
  EXPECT_FALSE(f.Visible());
}

}  // namespace

namespace {

// The employees of the demo company chosen as a user does: query-by-example on every code.
void ElegirTodos(vcl::TScriptedBackend& ui, TFrmZudaver& f) {
  // NOT NULL as the condition on the code selects each employee that has one. The value is quoted
  // inside the script because it contains a space. The form must be loaded already, and the answer
  // queued before the click that opens the dialog.
  ui.AnswerModal("FrmVSDBQbe", {"set EdtCOD_EMPL \"NOT NULL\"", "click BtnAceptar"});
  vcl::ClickControl(&f, "VSDBQbe1");
}

TEST_F(FormaPrincipal, DefinitiveRunOfTheDemoCompanyPreviewsTheSettlement) {
  TFrmZudaver& f = Cargar();
  ElegirTodos(ui_, f);
  // With an empty list the run would fail at the employee filter, and the checks below would point
  // to the wrong cause.
  ASSERT_FALSE(DtmZudaver->QryEmpleado->IsEmpty());
  f.EdtFecCesan->SetText(rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));
  ui_.AnswerModal("FrmMenu", {"set RadioGroup1 0", "click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnAcepta");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(vistas_, std::vector<std::string>{"frxReport"});
  // The cut-off date is the payment date typed above, and the payroll period found for it must
  // contain it: start <= 30/11/2026 <= end.
  EXPECT_EQ(gDtFecCorte, rtl::EncodeDate(2026, 11, 30));
  EXPECT_LE(gDtPerIni, gDtFecCorte);
  EXPECT_GE(gDtPerFin, gDtFecCorte);
  EXPECT_FALSE(DtmZudaver->QryLocal->IsEmpty());
  // The employee list gets its designed filter back after the report.
  EXPECT_EQ(DtmZudaver->QryEmpleado->Filter(), DtmZudaver->gStFiltQryEmpleado);
  ASSERT_EQ(Mensajes().size(), 1u);
  EXPECT_EQ(Mensajes()[0].flags, vcl::MB_OK | vcl::MB_ICONINFORMATION);
}

TEST_F(FormaPrincipal, PeruDefinitiveRunGoesThroughTheMasterReport) {
  TFrmZudaver& f = Cargar(L"2");
  ElegirTodos(ui_, f);
  ASSERT_FALSE(DtmZudaver->QryEmpleado->IsEmpty());
  f.EdtFecCesan->SetText(rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));
  // The printer settings are shared by the whole program. Two copies differ from the value of 1
  // set afterwards, so the report can only show 2 if the run passed the setting on.
  report::CurrentPrinter().Copies = 2;
  ui_.AnswerModal("FrmMenu", {"click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnAcepta");
  // Put back before the first expectation, so that later tests see one copy whatever the checks
  // below find.
  report::CurrentPrinter().Copies = 1;
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(vistas_, std::vector<std::string>{"QCKReporte"});
  EXPECT_EQ(RptZudaLixPe->QCKReporte->Copies, 2);
  auto* descripcion = RptZudaLixPe->Find<report::TReportLabel>("QRLblDescripcion");
  ASSERT_NE(descripcion, nullptr);
  // The label carries the subtitle that the Peru layout wrote into the main form.
  EXPECT_EQ(descripcion->Caption, "LIQUIDACION DE BENEFICIOS SOCIALES");
  // This branch leaves the employee list narrowed to the employees it printed.
  EXPECT_NE(DtmZudaver->QryEmpleado->Filter(), DtmZudaver->gStFiltQryEmpleado);
}

TEST_F(FormaPrincipal, AColombianCompanyAfterAPeruOnePrintsTheColombianSettlement) {
  TFrmZudaver& f = Cargar(L"2");
  ASSERT_EQ(gSmPaisEmpr, 6);
  int colombiana = -1;
  // Entries start with the company code. Position 0 makes "1 - " match at the beginning only, so
  // an entry starting with "11 - " is not taken for company 1; -1 remains if there is none.
  for (size_t i = 0; i < f.cmbEmpresa->Items().size(); ++i)
    if (f.cmbEmpresa->Items()[i].rfind("1 - ", 0) == 0) colombiana = static_cast<int>(i);
  ASSERT_GE(colombiana, 0);
  f.cmbEmpresa->SetItemIndex(colombiana);
  // The index is set first because the handler works on the company now selected. In the VCL,
  // setting ItemIndex from code does not raise the change event, hence the explicit call.
  f.cmbEmpresaChange(f.cmbEmpresa);
  ASSERT_NE(gSmPaisEmpr, 6);
  // What the Peru layout changed is back as designed.
  EXPECT_NE(DtmZudaver->QryNmBasesPrimas->CommandText(),
            DtmZudaver->QryNmBasesPrimasPeru->CommandText());
  // The parameters must be rebuilt together with the SQL text: the designed query has 12, and a
  // list left from the Peru query would not fit it.
  EXPECT_EQ(DtmZudaver->QryNmBasesPrimas->Params().Count(), 12u);
  EXPECT_EQ(f.RdGrpTipCesa->Items(),
            (std::vector<std::string>{"&Definitiva", "&Parcial", "C&onsignadas"}));
  EXPECT_EQ(f.EdtSubtitulo->Text(), "Liquidación Final del Contrato de Trabajo");
  for (auto* c :
       std::initializer_list<vcl::TControl*>{f.LblNroReli, f.EdtNroReli, f.LblNotaReli,
                                             f.RdgMuestraPerfilLiquidacion, f.RdgVisualizar})
    EXPECT_TRUE(c->Visible()) << c->Name();
  EXPECT_TRUE(f.ChkConsignacion->Enabled());
  EXPECT_TRUE(f.ChkImprimirConceptoFijo->Enabled());
  // The Peru layout had checked this box; left checked, it would carry that option into the
  // Colombian report.
  EXPECT_FALSE(f.ChkImprimirConceptoFijo->Checked());

  ElegirTodos(ui_, f);
  f.EdtFecCesan->SetText(rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));
  ui_.AnswerModal("FrmMenu", {"set RadioGroup1 0", "click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnAcepta");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(vistas_, std::vector<std::string>{"frxReport"});
  // The data check matters besides the preview: it shows that the restored query really delivers
  // rows after the switch.
  EXPECT_FALSE(DtmZudaver->QryLocal->IsEmpty());
}

TEST_F(FormaPrincipal, PartialSeveranceIsPreviewedAlsoFromPrint) {
  TFrmZudaver& f = Cargar();
  ElegirTodos(ui_, f);
  f.EdtFecCesan->SetText(rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));
  f.RdGrpTipCesa->SetItemIndex(1);
  // The query-by-example has just been recorded as a modal dialog. Clearing it here lets the last
  // check prove that the run itself opened none.
  ui_.ClearRecords();
  vcl::ClickControl(&f, "BitBtnImprimir");
  EXPECT_EQ(Errores(), std::vector<std::string>{});
  EXPECT_EQ(vistas_, std::vector<std::string>{"frxRptCesantias"});
  EXPECT_EQ(gStTipoNomi, "'C'");
  EXPECT_TRUE(ui_.Records(TUiRecord::Kind::Modal).empty());
}

TEST_F(FormaPrincipal, PrintRunOfTheDefinitiveSettlementPrintsInsteadOfPreviewing) {
  TFrmZudaver& f = Cargar();
  ElegirTodos(ui_, f);
  f.EdtFecCesan->SetText(rtl::DateToStr(rtl::EncodeDate(2026, 11, 30)));
  // A copy, not a reference, so the line after the run can restore the shared settings as a whole.
  const report::PrinterSetting antes = report::CurrentPrinter();
  // With no file name the output has to go to a printer, which is the path this test needs.
  report::CurrentPrinter().PrintToFile.clear();
  ui_.AnswerModal("FrmMenu", {"click BitBtn1"});
  vcl::ClickControl(&f, "BitBtnImprimir");
  report::CurrentPrinter() = antes;
  // An empty list tells the print path from the partial report, which is previewed even when
  // started from the print button.
  EXPECT_TRUE(vistas_.empty());
  // No printer in a headless test: the print attempt fails and is recorded as a run error.
  EXPECT_EQ(Errores(), std::vector<std::string>{"Error General del proceso: No hay ninguna "
                                                "impresora disponible"});
}

}  // namespace
