#include "process_framework/uTqsProcesoLocal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedBackend.h"
#include "platform/vcl/StdCtrls.h"
#include "process_framework/UEstProc.h"
#include "tests/process_framework/CarpetaTemporal.h"
#include "tests/process_framework/ServidorReloj.h"

namespace {

rtl::TDateTime gReloj;
rtl::TDateTime Reloj() {
  gReloj = gReloj + 1.0 / 86400;  // every reading one second later
  return gReloj;
}

std::vector<std::string> Errores(TqsProcesoLocal& p) {
  std::vector<std::string> r;
  data::TClientDataSet* ds = p.gDtmLibre()->CdsRptErrores;
  if (!ds->Active()) return r;
  for (ds->First(); !ds->Eof(); ds->Next()) r.push_back(ds->FieldByName("TXT_ERRO").AsString());
  return r;
}

// Which tables the statements sent to EjecutarSQL delete from, in order.
std::vector<std::string> Tablas(const ServidorReloj& s) {
  std::vector<std::string> r;
  for (const rtl::Variant& v : s.sentencias) {
    const std::string sql = v[0].AsString();
    for (const char* t : {"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"})
      if (sql.find(t) != std::string::npos) r.push_back(t);
  }
  return r;
}

// A form with the progress view's controls and a process object owned by it.
class Corrida : public ::testing::Test {
 protected:
  void SetUp() override {
    gReloj = rtl::EncodeDateTime(2024, 3, 7, 10, 0, 0, 0);
    rtl::SetClock(&Reloj);
    vcl::Application().Tag = 3;
    barra = new vcl::TGauge(&form);
    info = new vcl::TLabel(&form);
    tiempo = new vcl::TLabel(&form);
    item = new vcl::TLabel(&form);
    sub = new vcl::TLabel(&form);
    proceso = new TqsProcesoLocal(&form);
    proceso->SetConexion(&servidor);
    proceso->OnBeforeProceso = [this](rtl::TComponent* s) {
      EXPECT_EQ(s, proceso);
      eventos.push_back("antes");
    };
    proceso->OnTerminate = [this](rtl::TComponent* s, bool error, bool cancelado) {
      EXPECT_EQ(s, proceso);
      eventos.push_back(std::string("terminar ") + (error ? "error" : "ok") +
                        (cancelado ? " cancelado" : ""));
    };
    proceso->Init().setBarraProgreso(barra, 2, info, tiempo, item, sub);
  }
  void TearDown() override {
    LiberarEstado();
    rtl::SetClock(nullptr);
    vcl::Application().Tag = 0;
  }

  CarpetaTemporal tmp;
  vcl::TScriptedBackend ui;
  vcl::ScopedBackend usar{ui};
  ServidorReloj servidor;
  vcl::TForm form{nullptr};
  vcl::TGauge* barra = nullptr;
  vcl::TLabel *info = nullptr, *tiempo = nullptr, *item = nullptr, *sub = nullptr;
  TqsProcesoLocal* proceso = nullptr;
  std::vector<std::string> eventos;
};

TEST_F(Corrida, EventsInOrderAroundTheServerCleanup) {
  proceso->OnProcesar = [this](rtl::TComponent*) {
    eventos.push_back("procesar");
    EXPECT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR"}));
    EXPECT_EQ(sub->Caption(), "Procesando...");
  };
  proceso->Procesar();
  EXPECT_EQ(eventos, (std::vector<std::string>{"antes", "procesar", "terminar ok"}));
  EXPECT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"}));
  EXPECT_EQ(proceso->StError(), "");
  EXPECT_EQ(proceso->Resultado(), 0);
  EXPECT_FALSE(proceso->HayError());
  // The company, session, user and program travel with each deletion.
  const rtl::Variant& primera = servidor.sentencias[0];
  EXPECT_EQ(primera[1].AsInteger(), 3);
  EXPECT_EQ(primera[1].Type(), rtl::VarType::SmallInt);
}

TEST_F(Corrida, AWorkEventThatRaisesIsRecordedOnce) {
  proceso->OnProcesar = [this](rtl::TComponent*) {
    eventos.push_back("procesar");
    throw rtl::EDatabaseError("[ODBC]tabla bloqueada");
  };
  EXPECT_NO_THROW(proceso->Procesar());
  EXPECT_EQ(eventos, (std::vector<std::string>{"antes", "procesar", "terminar error"}));
  EXPECT_EQ(Errores(*proceso),
            std::vector<std::string>{"Error al ejecutar el proceso: tabla bloqueada"});
  EXPECT_TRUE(proceso->HayError());
  EXPECT_EQ(proceso->StError(), "Proceso terminado con errores. Verifique el Log");
  EXPECT_EQ(proceso->Resultado(), 1);
  EXPECT_NE(proceso->HoraFin().Val, 0.0);  // the end is taken also when the event raised
  EXPECT_EQ(Tablas(servidor).back(), "GN_RGPRO");
}

TEST_F(Corrida, ErrorsRecordedAndARaiseGiveOneEntryEach) {
  proceso->OnProcesar = [this](rtl::TComponent*) {
    proceso->GrabarError("Error General del proceso: falta el periodo");
    throw rtl::Exception("otra");
  };
  proceso->Procesar();
  EXPECT_EQ(Errores(*proceso),
            (std::vector<std::string>{"Error General del proceso: falta el periodo",
                                      "Error al ejecutar el proceso: otra"}));
  EXPECT_EQ(eventos.back(), "terminar error");
}

TEST_F(Corrida, ServerRefusalOfTheLogDeletionStopsTheRunBeforeAnyEvent) {
  servidor.ejecutar = [](const std::string& sql, std::string& error) {
    if (sql.find("GN_DLOGE") == std::string::npos) return 0;
    error = "ORA-00054: recurso ocupado";
    return 1;
  };
  proceso->OnProcesar = [this](rtl::TComponent*) { eventos.push_back("procesar"); };
  try {
    proceso->Procesar();
    FAIL() << "el servidor rechazó el borrado";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Error al Borrar el Detalle del Log de Errores: ORA-00054: recurso ocupado");
  }
  EXPECT_TRUE(eventos.empty());
  EXPECT_EQ(Tablas(servidor), std::vector<std::string>{"GN_DLOGE"});  // no cleanup either
}

TEST_F(Corrida, AFailingRegistrationCleanupIsIgnored) {
  servidor.ejecutar = [](const std::string& sql, std::string& error) {
    if (sql.find("GN_RGPRO") == std::string::npos) return 0;
    error = "sin permiso";
    return 1;
  };
  proceso->OnProcesar = [this](rtl::TComponent*) { eventos.push_back("procesar"); };
  EXPECT_NO_THROW(proceso->Procesar());
  EXPECT_EQ(eventos.back(), "terminar ok");
  EXPECT_FALSE(proceso->HayError());
}

TEST_F(Corrida, WithoutAWorkEventOnlyTheEndFiresAndNothingIsTimed) {
  proceso->Procesar();
  EXPECT_EQ(eventos, std::vector<std::string>{"terminar ok"});
  EXPECT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"}));
  EXPECT_EQ(proceso->TimeEllapsed(), "");
  EXPECT_EQ(proceso->HoraInicio().Val, 0.0);
}

TEST_F(Corrida, ElapsedTimeOfTheWorkEvent) {
  proceso->OnProcesar = [](rtl::TComponent*) {
    gReloj = gReloj + (1.0 / 24 + 2.0 / 1440 + 2.0 / 86400);  // 1 h 2 min 2 s, +1 s on reading
  };
  proceso->Procesar();
  EXPECT_EQ(proceso->TimeEllapsed(), "1:02:03");
  proceso->Init();
  EXPECT_EQ(proceso->TimeEllapsed(), "");
}

TEST_F(Corrida, AnExceptionFromTheEndEventLeavesAfterTheCleanup) {
  proceso->OnProcesar = [](rtl::TComponent*) {};
  proceso->OnTerminate = [](rtl::TComponent*, bool, bool) { throw rtl::Exception("fin roto"); };
  EXPECT_THROW(proceso->Procesar(), rtl::Exception);
  EXPECT_EQ(Tablas(servidor).back(), "GN_RGPRO");
  proceso->OnTerminate = nullptr;
  proceso->OnBeforeProceso = [](rtl::TComponent*) { throw rtl::Exception("antes roto"); };
  servidor.sentencias.clear();
  EXPECT_THROW(proceso->Procesar(), rtl::Exception);
  EXPECT_EQ(Tablas(servidor).back(), "GN_RGPRO");
}

TEST_F(Corrida, ProgressStepsMoveTheLabelsAndTheGauge) {
  std::vector<std::tuple<std::string, std::string, int, int>> vistos;
  proceso->OnProcesar = [&](rtl::TComponent*) {
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(proceso->SetProgreso(nullptr, 100 + i, "Empleado " + std::to_string(i),
                                     "Copiando Empleados a Temporal...", 2),
                TqsEstadoCiclo::ecNormal);
      vistos.emplace_back(info->Caption(), item->Caption(), barra->Progress(),
                          vcl::GetGValue(barra->ForeColor()));
    }
  };
  proceso->Procesar();
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_EQ(vistos[0], std::make_tuple("101 Empleado 1", "1 de 2", 1, 255));
  EXPECT_EQ(vistos[1], std::make_tuple("102 Empleado 2", "2 de 2", 2, 0));
  EXPECT_EQ(sub->Caption(), "Copiando Empleados a Temporal...");
  EXPECT_EQ(proceso->RegistrosAvance(), 2);
  EXPECT_EQ(servidor.llamadasReloj, 2);  // the server's clock, once per step
  EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

TEST_F(Corrida, CancellationIsAskedAndAnsweredAtEachStep) {
  proceso->qsLog->SetDebugMode(true);
  EXPECT_EQ(&proceso->SolicitarCancelacion(), proceso);
  proceso->OnProcesar = [this](rtl::TComponent*) {
    EXPECT_EQ(proceso->SetProgreso(nullptr, 1, "a", "d", 2), TqsEstadoCiclo::ecCancelado);
    EXPECT_EQ(proceso->SetProgreso(nullptr, 2, "b", "d", 2), TqsEstadoCiclo::ecCancelado);
    EXPECT_EQ(proceso->SetProgreso(5, 2, "b", "d", 2), TqsEstadoCiclo::ecCancelado);
  };
  proceso->Procesar();
  EXPECT_EQ(eventos.back(), "terminar ok cancelado");
  int cancelados = 0;
  for (const std::string& l : proceso->qsLog->Lineas())
    if (l.find("Proceso Cancelado") != std::string::npos) ++cancelados;
  EXPECT_EQ(cancelados, 2);  // the first form logs, the second does not
  EXPECT_TRUE(proceso->ProcesoCancelado());
  proceso->Init();
  EXPECT_TRUE(proceso->ProcesoCancelado());  // never cleared
}

TEST_F(Corrida, LongMessagesAreCutBeforeTheList) {
  proceso->GrabarError(std::string(5000, 'x'));
  const auto errores = Errores(*proceso);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0], std::string(1024, 'x'));
  EXPECT_TRUE(proceso->HayError());
}

TEST_F(Corrida, ChainingAndDebugSwitch) {
  EXPECT_EQ(&proceso->Init().Finalizar().LimpiarProgreso().ActualizarEstado(), proceso);
  proceso->SetDebugMode(true);
  EXPECT_TRUE(proceso->qsLog->DebugMode());
  proceso->SetDebugMode(false);
  EXPECT_FALSE(proceso->qsLog->DebugMode());
  EXPECT_EQ(proceso->qsLog->Entorno(), TTipoEntorno::teCliente);
  EXPECT_EQ(proceso->InCodiEmpr(), 3);
  vcl::Application().Tag = 9;  // taken once, at creation
  EXPECT_EQ(proceso->InCodiEmpr(), 3);
}

TEST_F(Corrida, ControlsFreedBeforeTheRunAreDropped) {
  delete info;
  info = nullptr;
  proceso->OnProcesar = [this](rtl::TComponent*) { proceso->SetProgreso(nullptr, 1, "a", "d", 2); };
  EXPECT_NO_THROW(proceso->Procesar());
  EXPECT_EQ(item->Caption(), "1 de 2");
}

}  // namespace
