/*
 * Drives the progress display with a scripted server and checks the labels, gauge and timer it
 * updates. IniciarEstado resets the controls and ActualizarEstadoProceso then ties them to a
 * server and a start time, so the fixture calls them in that order. In local mode each
 * RegistrarAvance stores a row and refreshes the display; in remote mode the row is queried from
 * the server. The display lives in the global gEstTimer and survives a second start, so each test
 * releases it at the end. The server's clock advances one second per request, which makes the
 * elapsed times in the captions predictable.
 */
#include "process_framework/UEstProc.h"

#include <gtest/gtest.h>

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ScriptedBackend.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/process_framework/ServidorReloj.h"

namespace {

// The progress view's controls on a form of their own, as the main form holds them.
class Progreso : public ::testing::Test {
 protected:
  void SetUp() override {
    barra = new vcl::TGauge(&form);
    info = new vcl::TLabel(&form);
    tiempo = new vcl::TLabel(&form);
    item = new vcl::TLabel(&form);
    desc = new vcl::TLabel(&form);
  }
  // Runs before the fixture's members are destroyed, so the display is released while the form and
  // server it refers to still exist.
  void TearDown() override { LiberarEstado(); }

  // The final true selects local mode. The refresh that follows finds no row yet, so it leaves the
  // starting captions alone.
  void Iniciar(int cantidad) {
    IniciarEstado(barra, cantidad, info, tiempo, item, desc, true);
    ActualizarEstadoProceso(&servidor, 1, 77, barra, info, tiempo, item, inicio, desc);
  }
  // The name is padded with spaces on purpose: the caption is expected to show it trimmed. A total
  // of 0 leaves the maximum given at the start.
  void Paso(double codEmpl, int nro, int total = 0, const std::string& descripcion = "Copiando") {
    RegistrarAvance("ADM", "VZudaver", 77, 1, codEmpl, "  Ana Pérez ", nro, "N", descripcion,
                    rtl::Now(), total);
  }
  std::tuple<int, int, int> Color() const {
    const vcl::TColor c = barra->ForeColor();
    return {vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c)};
  }

  vcl::TScriptedBackend ui;
  vcl::ScopedBackend usar{ui};
  // Declared after the backend, so the form and the controls it owns are destroyed while that
  // backend is still in use.
  vcl::TForm form{nullptr};
  vcl::TGauge* barra = nullptr;
  vcl::TLabel *info = nullptr, *tiempo = nullptr, *item = nullptr, *desc = nullptr;
  ServidorReloj servidor;
  // Equal to the server's initial clock, so the first request yields exactly one second elapsed.
  rtl::TDateTime inicio = rtl::EncodeDateTime(2024, 3, 7, 10, 0, 0, 0);
};

TEST_F(Progreso, StartResetsCaptionsGaugeAndColour) {
  info->SetCaption("viejo");
  barra->SetProgress(50);
  Iniciar(10);
  EXPECT_EQ(info->Caption(), "");
  EXPECT_EQ(tiempo->Caption(), "0D:0H:0M:0S");
  EXPECT_EQ(item->Caption(), "0 de 10");
  EXPECT_EQ(desc->Caption(), "Procesando...");
  EXPECT_EQ(barra->MaxValue(), 10);
  EXPECT_EQ(barra->Progress(), 0);
  EXPECT_EQ(Color(), std::make_tuple(0, 255, 0));
  // Going from green to yellow raises red by 255 and going on to red lowers green by 255, 510
  // steps in all; over 10 items that is 51 per item.
  EXPECT_DOUBLE_EQ(gEstTimer->FPasosDeColor, 51.0);
  // Nothing recorded yet: the refresh does not ask the server.
  EXPECT_EQ(servidor.llamadasReloj, 0);
}

TEST_F(Progreso, GaugeColourFromGreenThroughYellowToRed) {
  struct Caso {
    int cantidad;
    std::vector<std::tuple<int, int, int>> colores;  // after each row
  } casos[] = {
      {2, {{255, 255, 0}, {255, 0, 0}}},
      {4, {{127, 255, 0}, {255, 255, 0}, {255, 127, 0}, {255, 0, 0}}},
      {0, {{0, 255, 0}, {0, 255, 0}}},  // no items: the colour stays
  };
  for (const Caso& c : casos) {
    // Each start puts the colour back to green; without that the second case would begin at the
    // red where the first ended. With 4 items the step is 127.5, shown as 127 after the first row,
    // 255 after the second, and then green falls in the same way.
    Iniciar(c.cantidad);
    for (size_t i = 0; i < c.colores.size(); ++i) {
      Paso(7, static_cast<int>(i) + 1);
      EXPECT_EQ(Color(), c.colores[i]) << "cantidad " << c.cantidad << ", fila " << i + 1;
    }
  }
}

TEST_F(Progreso, EachRowUpdatesTheLabelsAndAsksTheServerClock) {
  Iniciar(4);
  Paso(7, 1);
  EXPECT_EQ(info->Caption(), "7 Ana Pérez");
  EXPECT_EQ(tiempo->Caption(), "0D:0H:0M:1S.");
  EXPECT_EQ(item->Caption(), "1 de 4");
  EXPECT_EQ(desc->Caption(), "Copiando");
  EXPECT_EQ(barra->Progress(), 1);
  Paso(8, 2, 0, "   ");  // a blank description leaves the last one
  EXPECT_EQ(tiempo->Caption(), "0D:0H:0M:2S.");
  EXPECT_EQ(item->Caption(), "2 de 4");
  EXPECT_EQ(desc->Caption(), "Copiando");
  EXPECT_EQ(servidor.llamadasReloj, 2);
  EXPECT_DOUBLE_EQ(gEstTimer->FCodEmpl, 8);
  // The local row holds what was recorded.
  data::TClientDataSet* fila = gEstTimer->FVdsGnRgpro.get();
  // Two steps leave one record: the second overwrites the first instead of adding to it.
  ASSERT_EQ(fila->RecordCount(), 1);
  EXPECT_EQ(fila->FieldByName("RMT_IPRO").AsInteger(), 77);
  EXPECT_EQ(fila->FieldByName("COD_USUA").AsString(), "ADM");
  EXPECT_EQ(fila->FieldByName("RES_RGPR").AsString(), "N");
  EXPECT_EQ(fila->FieldByName("NUM_RGPR").AsInteger(), 4);  // a total of 0 takes the count
}

TEST_F(Progreso, ARowWithoutAnEmployeeChangesNothing) {
  Iniciar(4);
  Paso(7, 1);
  const auto antes = std::make_tuple(info->Caption(), tiempo->Caption(), item->Caption(), Color(),
                                     barra->Progress());
  // An employee code of 0 means no employee, so even the new description and row number are
  // ignored and the clock is not asked again.
  Paso(0, 3, 0, "Otro paso");
  EXPECT_EQ(std::make_tuple(info->Caption(), tiempo->Caption(), item->Caption(), Color(),
                            barra->Progress()),
            antes);
  EXPECT_EQ(desc->Caption(), "Copiando");
  EXPECT_EQ(servidor.llamadasReloj, 1);
}

TEST_F(Progreso, ALargerTotalRaisesTheMaximum) {
  Iniciar(4);
  Paso(7, 1, 9);
  EXPECT_EQ(barra->MaxValue(), 9);
  EXPECT_EQ(item->Caption(), "1 de 9");
  // Still 510 / 4 from the start; 9 items would have given about 56.7.
  EXPECT_DOUBLE_EQ(gEstTimer->FPasosDeColor, 127.5);  // the colour step is not recomputed
}

TEST_F(Progreso, TimerBelongsToTheApplicationAndStaysOffLocally) {
  Iniciar(2);
  vcl::TTimer* t = gEstTimer->FTimer;
  ASSERT_NE(t, nullptr);
  // Owned by the application and not by the form, so freeing the form does not free the timer.
  EXPECT_EQ(t->Owner(), &vcl::Application());
  EXPECT_EQ(t->Interval(), 19980u);
  Paso(7, 1);
  EXPECT_FALSE(t->Enabled());
  EXPECT_TRUE(ui.ActiveTimers().empty());
  // The display is kept: a second start reuses it with a fresh row dataset.
  TEstTimer* antes = gEstTimer;
  Iniciar(3);
  EXPECT_EQ(gEstTimer, antes);
  EXPECT_FALSE(gEstTimer->FVdsGnRgpro->Active());
}

TEST_F(Progreso, FailuresReachTheStepsCaller) {
  Iniciar(2);
  servidor.relojFalla = true;
  EXPECT_THROW(Paso(7, 1), rtl::EDatabaseError);
  servidor.relojFalla = false;
  // Makes storing the row fail, after the clock failure has been switched off so that the two
  // errors cannot be confused.
  gEstTimer->FVdsGnRgpro->ReadOnly = true;
  try {
    Paso(7, 1);
    FAIL() << "la fila no se puede grabar";
  } catch (const rtl::Exception& e) {
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // put before the underlying error.
    EXPECT_EQ(std::string(e.what()).rfind("Iniciar Registro del Proceso: ", 0), 0u) << e.what();
  }
}

TEST_F(Progreso, ControlsFreedBeforeTheDisplayAreForgotten) {
  Iniciar(2);
  // Deleting the label clears the display's pointer to it; the next step skips that label and
  // still updates the others.
  delete info;
  info = nullptr;
  EXPECT_EQ(gEstTimer->FLblInfo, nullptr);
  EXPECT_NO_THROW(Paso(7, 1));
  EXPECT_EQ(item->Caption(), "1 de 2");
}

TEST_F(Progreso, RemoteRowIsReadFromTheServerAndTheTimerRuns) {
  servidor.rgpro.Columns = {{"COD_EMPL", data::TFieldType::ftFloat},
                            {"NOM_EMPL", data::TFieldType::ftString, 128},
                            {"NRO_REGI", data::TFieldType::ftInteger},
                            {"DES_RGPR", data::TFieldType::ftString, 255},
                            {"NUM_RGPR", data::TFieldType::ftFloat}};
  servidor.rgpro.Rows = {{rtl::Variant(9.0), rtl::Variant("Luis"), rtl::Variant(int32_t{3}),
                          rtl::Variant("Remoto"), rtl::Variant(6.0)}};
  // The final false selects remote mode: the refresh on the next line queries the server at once,
  // and its row supplies the captions, NRO_REGI 3 giving "3 de 6".
  IniciarEstado(barra, 6, info, tiempo, item, desc, false);
  ActualizarEstadoProceso(&servidor, 2, 55, barra, info, tiempo, item, inicio, desc);
  ASSERT_EQ(servidor.consultasRgpro.size(), 1u);
  const auto& p = servidor.consultasRgpro[0];
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].Name, "PSM_COD_EMPR");
  EXPECT_EQ(p[0].Value.AsInteger(), 2);
  EXPECT_EQ(p[1].Value.AsInteger(), 55);
  EXPECT_TRUE(p[2].Value.IsNull());
  EXPECT_EQ(info->Caption(), "9 Luis");
  EXPECT_EQ(item->Caption(), "3 de 6");
  EXPECT_TRUE(gEstTimer->FTimer->Enabled());
  // Rows are recorded only in local mode.
  RegistrarAvance("ADM", "P", 55, 2, 1, "x", 1, "N", "d", rtl::Now(), 6);
  EXPECT_EQ(servidor.consultasRgpro.size(), 1u);
  // Stops the timer but keeps the display, which is still read on the next line.
  DetenerEstado();
  EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

}  // namespace
