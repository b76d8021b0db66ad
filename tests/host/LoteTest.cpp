/*
 * Runs batch steps against a small form, with a scripted backend answering the dialogs in place of
 * a user. A step finds its control by name; a dialog opened by a click takes the next queued
 * answer or its default, and the backend reports each dialog to a callback that echoes it as text.
 * The same records later feed the verdict on a run. The remaining tests check the echo's line
 * breaks, the progress line on a terminal and the lookup of a form by its window.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "host/Lote.h"
#include "host/Progreso.h"
#include "platform/rtl/Exception.h"

namespace host {
namespace {

// A small form of our own: an edit, a button that asks a question and one that refuses.
class TFormaPrueba : public vcl::TForm {
 public:
  // The names given here are what the steps use to find the controls, so a test that uses another
  // name gets an error and not a click.
  explicit TFormaPrueba(rtl::TComponent* owner) : vcl::TForm(owner) {
    SetName("FrmPrueba");
    SetCaption("Prueba");
    SetBounds(0, 0, 320, 200);
    edit = new vcl::TEdit(this);
    edit->SetName("EdtValor");
    edit->SetParent(this);
    auto* preguntar = new vcl::TButton(this);
    preguntar->SetName("BtnPreguntar");
    preguntar->SetParent(this);
    // The box opens inside the click, and its result is kept so that a test can see which answer
    // arrived.
    preguntar->OnClick = [this](rtl::TComponent*) {
      respuesta = vcl::Application().MessageBox("¿Seguro?", "Confirmar", vcl::MB_YESNO);
    };
    auto* rehusar = new vcl::TButton(this);
    rehusar->SetName("BtnRehusar");
    rehusar->SetParent(this);
    // The silent exception carries no message box, so the runner has to supply the wording of the
    // failure itself.
    rehusar->OnClick = [](rtl::TComponent*) { throw rtl::EAbort("silencio"); };
    // Refuses like a date edit: the reason in a message box, then the silent exception.
    auto* fecha = new vcl::TButton(this);
    fecha->SetName("BtnFecha");
    fecha->SetParent(this);
    fecha->OnClick = [](rtl::TComponent*) {
      vcl::Application().MessageBox("La fecha no es válida", "Prueba", vcl::MB_OK);
      throw rtl::EAbort("");
    };
  }
  vcl::TEdit* edit = nullptr;
  int respuesta = 0;
};

// The order of the members matters: usar_ takes ui_, so ui_ comes first, and forma_ comes after
// both so that it is destroyed while the backend is still there.
class LoteTest : public ::testing::Test {
 protected:
  LoteTest() : usar_(ui_) {
    ui_.OnRecord = [this](const vcl::TUiRecord& r) { EcoRegistro(eco_, r); };
  }
  // Builds a step with a made-up place "s:N". The counter is static and goes on from one test to
  // the next, so a test that checks places sets it to 0 first.
  static TPaso Paso(TAccion a, std::string control, std::string valor = {}) {
    return TPaso{a, std::move(control), std::move(valor), "s:" + std::to_string(++linea_)};
  }
  // Returns the message of the failure, or "(no error)" if the steps ran. Only rtl::Exception is
  // caught; anything else escapes and fails the test.
  static std::string Error(TFormaPrueba& f, vcl::TScriptedBackend& ui, std::vector<TPaso> pasos) {
    try {
      EjecutarPasos(f, pasos, ui);
    } catch (const rtl::Exception& e) {
      return e.what();
    }
    return "(no error)";
  }
  vcl::TScriptedBackend ui_;
  vcl::ScopedBackend usar_;
  std::ostringstream eco_;
  TFormaPrueba forma_{nullptr};
  static inline int linea_ = 0;
};

TEST_F(LoteTest, StepsSetValuesQueueAnswersAndClickInOrder) {
  // The answer must be queued before the click, because the box opens and closes within it. An
  // answer names no control: its whole text travels as the value.
  EjecutarPasos(
      forma_,
      {Paso(TAccion::Fijar, "EdtValor", "30/11/2026"),
       Paso(TAccion::Responder, "", "messagebox IDNO"), Paso(TAccion::Pulsar, "BtnPreguntar")},
      ui_);
  EXPECT_EQ(forma_.edit->Text(), "30/11/2026");
  EXPECT_EQ(forma_.respuesta, vcl::IDNO);
  EjecutarPasos(forma_, {Paso(TAccion::Comprobar, "EdtValor", "30/11/2026")}, ui_);
  EXPECT_NE(eco_.str().find("\"Confirmar\" \"¿Seguro?\" -> IDNO"), std::string::npos) << eco_.str();
  // Unanswered, the box takes its default and the echo says so.
  EjecutarPasos(forma_, {Paso(TAccion::Pulsar, "BtnPreguntar")}, ui_);
  // The IDNO of the first click was used up there, so this box falls back on its default, which
  // for a Yes/No box is Yes.
  EXPECT_EQ(forma_.respuesta, vcl::IDYES);
  EXPECT_NE(eco_.str().find("(sin respuesta: por omisión)"), std::string::npos) << eco_.str();
}

TEST_F(LoteTest, AFailingStepNamesItsPlace) {
  linea_ = 0;
  // The result is kept in a variable because each call of Paso advances the counter; building the
  // step again for the second check would turn s:1 into s:2 and shift the places below.
  const std::string falta = Error(forma_, ui_, {Paso(TAccion::Pulsar, "BtnNoExiste")});
  EXPECT_EQ(falta.rfind("s:1: ", 0), 0u) << falta;
  EXPECT_NE(falta.find("BtnNoExiste"), std::string::npos) << falta;
  EXPECT_EQ(Error(forma_, ui_, {Paso(TAccion::Pulsar, "BtnRehusar")}),
            "s:2: el paso fue cancelado");
  EXPECT_EQ(Error(forma_, ui_, {Paso(TAccion::Comprobar, "EdtValor", "31/12/2026")}),
            "s:3: EdtValor vale '', se esperaba '31/12/2026'");
  // A refusal with a message gives that message, not a bare cancellation.
  EXPECT_EQ(Error(forma_, ui_, {Paso(TAccion::Pulsar, "BtnFecha")}), "s:4: La fecha no es válida");
  // The steps after a failure do not run.
  EXPECT_NE(Error(forma_, ui_,
                  {Paso(TAccion::Pulsar, "BtnNoExiste"), Paso(TAccion::Fijar, "EdtValor", "x")}),
            "(no error)");
  // Still empty: the second step would have written "x".
  EXPECT_EQ(forma_.edit->Text(), "");
}

// A message's Windows line breaks (CR, CRLF) are echoed as line breaks; a lone LF stays one.
TEST(EcoRegistro, KeepsTheMessagesLinesApart) {
  vcl::TUiRecord r;
  r.kind = vcl::TUiRecord::Kind::MessageBox;
  r.caption = "Rep.";
  r.result = vcl::IDOK;
  const struct {
    const char* texto;
    const char* eco;
  } casos[] = {
      {"Proceso terminado Exitosamente\rTiempo de Ejecución: 0:00:02",
       "messagebox: \"Rep.\" \"Proceso terminado Exitosamente\nTiempo de Ejecución: 0:00:02\" -> "
       "IDOK\n"},
      {"a\r\nb\nc\r", "messagebox: \"Rep.\" \"a\nb\nc\n\" -> IDOK\n"},
      {"\r\r\n", "messagebox: \"Rep.\" \"\n\n\" -> IDOK\n"},
  };
  // Traced on the last case: in CR CR LF the first CR stands alone and gives one break, and CR LF
  // together give one more, so two breaks and not three.
  for (const auto& c : casos) {
    r.text = c.texto;
    std::ostringstream eco;
    EcoRegistro(eco, r);
    EXPECT_EQ(eco.str(), c.eco);
  }
}

// The progress line: one line cut to the terminal's width in characters (names carry accents),
// redrawn in place, erased before other output, and nothing at all off a terminal.
TEST(ProgresoTerminal, OneLineInPlaceOnlyOnATerminal) {
  vcl::TProgressView v{"Copiando Empleados a Temporal...", "1 de 3", "0D:0H:0M:1S", "7 PEÑA", 1, 3};
  EXPECT_EQ(LineaDeProgreso(v, 200),
            "Copiando Empleados a Temporal... | 1 de 3 | 0D:0H:0M:1S | 7 PEÑA");
  // The whole line has 64 characters, so a width of 63 drops just the final A. Ñ counts as one
  // although it takes two bytes in UTF-8; counting bytes would cut earlier and could split a
  // letter.
  EXPECT_EQ(LineaDeProgreso(v, 63),
            "Copiando Empleados a Temporal... | 1 de 3 | 0D:0H:0M:1S | 7 PEÑ");
  // With nothing to show there is still a line, without separators around empty parts.
  EXPECT_EQ(LineaDeProgreso(vcl::TProgressView{}, 80), "Procesando...");

  std::ostringstream terminal;
  {
    TProgresoTerminal p(terminal, true, 21);
    p.Mostrar(v);
    v.counter = "3 de 3";
    v.position = 3;
    p.Mostrar(v);
    // CR goes back to the start of the line and ESC [K erases from the cursor to its end, so a
    // shorter text leaves no remains. The counter falls beyond the cut at this width, which is why
    // both drawings are equal.
    EXPECT_EQ(terminal.str(),
              "\rCopiando Empleados a\x1b[K"
              "\rCopiando Empleados a\x1b[K");
    p.Limpiar();
    p.Limpiar();  // once erased, nothing more
    EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\x1b[K");
    // Draws again after the erasure, so that the destructor has a line to remove at the end of the
    // block.
    p.Mostrar(v);
  }
  // The line left on the terminal is erased when the run's display goes.
  EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\x1b[K");

  std::ostringstream tuberia;
  {
    TProgresoTerminal p(tuberia, false, 80);
    p.Mostrar(v);
    p.Limpiar();
  }
  EXPECT_EQ(tuberia.str(), "");
}

// What the dialogs say about the run: its end message, and the dialogs nobody answered.
TEST(Veredicto, EndMessagesAndUnansweredDialogs) {
  using K = vcl::TUiRecord::Kind;
  const auto reg = [](K k, std::string caption, std::string text, unsigned flags, bool defaulted) {
    vcl::TUiRecord r;
    r.kind = k;
    r.caption = std::move(caption);
    r.text = std::move(text);
    r.flags = flags;
    r.defaulted = defaulted;
    return r;
  };
  // The end message carries the running time after a CR, so the verdict has to recognise it by its
  // first part.
  const std::string fin = "\rTiempo de Ejecución: 0:00:01";
  struct Caso {
    const char* nombre;
    std::vector<vcl::TUiRecord> registros;
    bool conErrores;
    std::vector<std::string> sinRespuesta;
  };
  // A dialog counts as unanswered when its record says it took the default. A message box with
  // only OK is exempt, since its default is the only answer there is. Unanswered dialogs do not by
  // themselves make a run one with errors: the third case has four of them and conErrores is
  // false.
  const std::vector<Caso> casos = {
      {"clean run, its OK-only end message unanswered",
       {reg(K::Modal, "FrmMenu", "", 0, false),
        reg(K::MessageBox, "T", "Proceso terminado Exitosamente" + fin, vcl::MB_OK, true)},
       false,
       {}},
      {"run with errors",
       {reg(K::MessageBox, "T", "Proceso terminado con errores." + fin, vcl::MB_OK, false)},
       true,
       {}},
      {"unanswered dialog, question and input box",
       {reg(K::Modal, "FrmMenu", "", 0, true),
        reg(K::MessageBox, "Confirmar", "¿Seguro?", vcl::MB_YESNO, true),
        reg(K::InputBox, "Reporte de Liquidación", "Cesionario : ", 0, true),
        reg(K::PickDate, "", "", 0, true)},
       false,
       {"el diálogo FrmMenu no tuvo respuesta en el guion",
        "el mensaje \"Confirmar\" \"¿Seguro?\" no tuvo respuesta en el guion",
        "el cuadro de texto \"Reporte de Liquidación\" \"Cesionario : \" no tuvo respuesta en el "
        "guion",
        "la selección de fecha no tuvo respuesta en el guion"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const TVeredicto v = Veredicto(c.registros);
    EXPECT_EQ(v.ConErrores, c.conErrores);
    EXPECT_EQ(v.SinRespuesta, c.sinRespuesta);
  }
}

TEST_F(LoteTest, TheMainFormIsFoundByItsWindow) {
  vcl::TForm* f = nullptr;
  vcl::Application().CreateForm(f);
  f->SetName("FrmVentana");
  const zudaver::TVentana v = f->Handle();
  EXPECT_EQ(FormaDeVentana(v), f);
  // A handle that belongs to no form gives null rather than an error.
  EXPECT_EQ(FormaDeVentana(v + 12345), nullptr);
  f->SetBounds(0, 0, 647, 634);
  f->SetCaption("Título");
  std::ostringstream esperado;
  // std::hex stays in force for the numbers that follow, so the size is written as text and
  // remains decimal.
  esperado << "Forma principal: FrmVentana (TForm) \"Título\", ventana 0x" << std::hex << v
           << ", 647 x 634";
  EXPECT_EQ(DescribirForma(*f, v), esperado.str());
  delete f;
}

}  // namespace
}  // namespace host
