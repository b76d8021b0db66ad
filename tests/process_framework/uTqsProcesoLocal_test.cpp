/*
 * Drives a process object through whole runs against a recording server and checks what each run
 * leaves behind: event order, deletions sent, error entries, progress controls and times. The
 * first fixture hands the object its connection and a clock that moves with every reading; the
 * second creates the object on the host's base form, from which it gets the connection and
 * session. Callbacks fill lists while Procesar runs, and the tests compare them afterwards,
 * together with the calls the server recorded. Init and setBarraProgreso come before Procesar, and
 * the company must be current before the object is created.
 */
#include "process_framework/uTqsProcesoLocal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "general_library/UGnLibre.h"
#include "platform/appserver/ServerRegistry.h"
#include "platform/data/ClientDataSet.h"
#include "platform/host_packages/SDCOMConnection.h"
#include "platform/host_packages/Ugnproce.h"
#include "platform/report/Output.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedBackend.h"
#include "platform/vcl/StdCtrls.h"
#include "process_framework/UEstProc.h"
#include "tests/platform/rtl/ExpectError.h"
#include "tests/process_framework/CarpetaTemporal.h"
#include "tests/process_framework/ServidorReloj.h"

namespace {

rtl::TDateTime gReloj;
// The step is taken before the return, so after the 10:00:00 of SetUp the first reading is
// 10:00:01. The time lives in a global because the clock is a plain function without an object,
// and a test can jump it forward by adding to gReloj.
rtl::TDateTime Reloj() {
  gReloj = gReloj + 1.0 / 86400;  // every reading one second later
  return gReloj;
}

// Walks the error list of the process's data module in record order and leaves its cursor at the
// end. A list that was never opened gives an empty vector, the same as an open one without
// entries.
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
    // Element 0 of a recorded call is the SQL text; the parameters follow it, with the company at
    // 1, the session at 2, the user at 3 and the program at 4. A statement naming none of the
    // three tables adds nothing to the result.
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
    // Must stand before the process object is created: the constructor takes the company from
    // here, and later changes of Tag do not reach the object.
    vcl::Application().Tag = 3;
    // The form is the owner of the gauge, the labels and the process object, so nothing here is
    // deleted by the fixture; the members are only borrowed pointers.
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
      // The two flags are independent, so a cancelled run without errors reads "terminar ok
      // cancelado" and a failed one that was not cancelled reads "terminar error".
      eventos.push_back(std::string("terminar ") + (error ? "error" : "ok") +
                        (cancelado ? " cancelado" : ""));
    };
    proceso->Init().setBarraProgreso(barra, 2, info, tiempo, item, sub);
  }
  // Runs before the members are destroyed, so the form and the process object still exist here.
  // The clock and Tag are process-wide and would otherwise carry over into the next test.
  void TearDown() override {
    LiberarEstado();
    rtl::SetClock(nullptr);
    vcl::Application().Tag = 0;
  }

  CarpetaTemporal tmp;
  vcl::TScriptedBackend ui;
  // Holds a reference to ui, so it has to be declared after it: members are destroyed in reverse
  // order and the backend must outlast its use.
  vcl::ScopedBackend usar{ui};
  ServidorReloj servidor;
  // Declared after servidor on purpose of lifetime: the form, and with it the process object that
  // points at the server, is destroyed first.
  vcl::TForm form{nullptr};
  vcl::TGauge* barra = nullptr;
  vcl::TLabel *info = nullptr, *tiempo = nullptr, *item = nullptr, *sub = nullptr;
  TqsProcesoLocal* proceso = nullptr;
  std::vector<std::string> eventos;
};

TEST_F(Corrida, EventsInOrderAroundTheServerCleanup) {
  proceso->OnProcesar = [this](rtl::TComponent*) {
    eventos.push_back("procesar");
    // Checked inside the work event, because only here can the test see that two deletions precede
    // the work; after the run the list already holds the third one.
    EXPECT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR"}));
    EXPECT_EQ(sub->Caption(), "Procesando...");
    // The work reads in one snapshot, which the log deletions stay out of.
    EXPECT_EQ(servidor.pasos, (std::vector<std::string>{"sql", "sql", "inicio"}));
  };
  proceso->Procesar();
  EXPECT_EQ(eventos, (std::vector<std::string>{"antes", "procesar", "terminar ok"}));
  EXPECT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"}));
  // "inicio" and "fin" bracket the work event alone. The two log deletions fall before the pair
  // and the registration's deletion after it, so none of them belongs to the snapshot.
  EXPECT_EQ(servidor.pasos, (std::vector<std::string>{"sql", "sql", "inicio", "fin", "sql"}));
  EXPECT_EQ(proceso->StError(), "");
  EXPECT_EQ(proceso->Resultado(), 0);
  EXPECT_FALSE(proceso->HayError());
  // The company, session, user and program travel with each deletion.
  const rtl::Variant& primera = servidor.sentencias[0];
  EXPECT_EQ(primera[1].AsInteger(), 3);
  // AsInteger would give 3 for a wider integer as well, so the type is compared separately: the
  // parameter has to travel as a SmallInt.
  EXPECT_EQ(primera[1].Type(), rtl::VarType::SmallInt);
}

TEST_F(Corrida, AWorkEventThatRaisesIsRecordedOnce) {
  proceso->OnProcesar = [this](rtl::TComponent*) {
    eventos.push_back("procesar");
    // The bracketed prefix does not reach the error list: "[ODBC]tabla bloqueada" is recorded as
    // "Error al ejecutar el proceso: tabla bloqueada".
    throw rtl::EDatabaseError("[ODBC]tabla bloqueada");
  };
  // Procesar keeps an exception of the work event to itself. The caller learns of it through the
  // error flag of OnTerminate, HayError, StError and a Resultado of 1 instead of 0.
  EXPECT_NO_THROW(proceso->Procesar());
  EXPECT_EQ(eventos, (std::vector<std::string>{"antes", "procesar", "terminar error"}));
  EXPECT_EQ(Errores(*proceso),
            std::vector<std::string>{"Error al ejecutar el proceso: tabla bloqueada"});
  EXPECT_TRUE(proceso->HayError());
  EXPECT_EQ(proceso->StError(), "Proceso terminado con errores. Verifique el Log");
  EXPECT_EQ(proceso->Resultado(), 1);
  EXPECT_NE(proceso->HoraFin().Val, 0.0);  // the end is taken also when the event raised
  EXPECT_EQ(Tablas(servidor).back(), "GN_RGPRO");
  // The snapshot ends with the work that raised, before the registration's cleanup.
  EXPECT_EQ(servidor.pasos, (std::vector<std::string>{"sql", "sql", "inicio", "fin", "sql"}));
}

TEST_F(Corrida, ErrorsRecordedAndARaiseGiveOneEntryEach) {
  proceso->OnProcesar = [this](rtl::TComponent*) {
    // An entry written by the work itself keeps its text as given, while the exception raised
    // after it gets the "Error al ejecutar el proceso: " prefix. Both stay in the list, in the
    // order they happened.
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
  // Answers for the server: 0 accepts the statement, 1 together with a text in error refuses it.
  // Only the first deletion is refused here.
  servidor.ejecutar = [](const std::string& sql, std::string& error) {
    if (sql.find("GN_DLOGE") == std::string::npos) return 0;
    error = "ORA-00054: recurso ocupado";
    return 1;
  };
  proceso->OnProcesar = [this](rtl::TComponent*) { eventos.push_back("procesar"); };
  // Unlike a failure of the work event, this one leaves Procesar as an exception, whose text is a
  // fixed sentence followed by the server's own message.
  EXPECT_EQ(rtl::testing::ErrorText<rtl::Exception>([&] { proceso->Procesar(); }),
            "Error al Borrar el Detalle del Log de Errores: ORA-00054: recurso ocupado")
      << "el servidor rechazó el borrado";
  EXPECT_TRUE(eventos.empty());
  // The refused statement is recorded too, so the single entry means that neither the second log
  // deletion nor the registration's cleanup was sent.
  EXPECT_EQ(Tablas(servidor), std::vector<std::string>{"GN_DLOGE"});  // no cleanup either
}

TEST_F(Corrida, WithoutAConnectionTheRunDoesNotStart) {
  // Takes back the connection given in SetUp. The run then raises before the first event, and the
  // error is an EDatabaseError rather than a plain Exception.
  proceso->SetConexion(nullptr);
  proceso->OnProcesar = [this](rtl::TComponent*) { eventos.push_back("procesar"); };
  EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { proceso->Procesar(); }),
            "No hay conexión con el servidor de aplicaciones")
      << "sin conexión";
  EXPECT_TRUE(eventos.empty());
}

TEST_F(Corrida, AFailingRegistrationCleanupIsIgnored) {
  // The same refusal as for the log deletion, but on the statement sent after the work. It changes
  // nothing in the outcome: the end event still reports ok and HayError stays false.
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
  // OnBeforeProceso is assigned in SetUp and still does not fire, because it goes with the work
  // event. The three deletions are sent all the same, without a snapshot between them.
  EXPECT_EQ(eventos, std::vector<std::string>{"terminar ok"});
  EXPECT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"}));
  EXPECT_EQ(servidor.pasos, (std::vector<std::string>{"sql", "sql", "sql"}));  // nothing read
  EXPECT_EQ(proceso->TimeEllapsed(), "");
  EXPECT_EQ(proceso->HoraInicio().Val, 0.0);
}

TEST_F(Corrida, ElapsedTimeOfTheWorkEvent) {
  proceso->OnProcesar = [](rtl::TComponent*) {
    gReloj = gReloj + (1.0 / 24 + 2.0 / 1440 + 2.0 / 86400);  // 1 h 2 min 2 s, +1 s on reading
  };
  proceso->Procesar();
  EXPECT_EQ(proceso->TimeEllapsed(), "1:02:03");
  // Init forgets the times of the earlier run, so the elapsed text is empty again. A cancellation
  // request, by contrast, survives Init.
  proceso->Init();
  EXPECT_EQ(proceso->TimeEllapsed(), "");
}

// Only the work event's exceptions are absorbed. One from OnTerminate or OnBeforeProceso reaches
// the caller of Procesar, but the registration's deletion is sent before it does.
TEST_F(Corrida, AnExceptionFromTheEndEventLeavesAfterTheCleanup) {
  proceso->OnProcesar = [](rtl::TComponent*) {};
  proceso->OnTerminate = [](rtl::TComponent*, bool, bool) { throw rtl::Exception("fin roto"); };
  EXPECT_THROW(proceso->Procesar(), rtl::Exception);
  EXPECT_EQ(Tablas(servidor).back(), "GN_RGPRO");
  // With the end event removed, the exception expected below can only come from OnBeforeProceso.
  proceso->OnTerminate = nullptr;
  proceso->OnBeforeProceso = [](rtl::TComponent*) { throw rtl::Exception("antes roto"); };
  // Without this, back() could still find the deletion of the first run and the check would pass
  // even if the second run sent none.
  servidor.sentencias.clear();
  EXPECT_THROW(proceso->Procesar(), rtl::Exception);
  EXPECT_EQ(Tablas(servidor).back(), "GN_RGPRO");
}

TEST_F(Corrida, ProgressStepsMoveTheLabelsAndTheGauge) {
  // Filled during the run, since the controls show just the latest step and the first step's
  // values would be gone by the time Procesar returns.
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
  // The label joins code and name, 101 and "Empleado 1", while "1 de 2" comes from the process's
  // own step count and not from the code. The last value is the green part of the gauge's colour:
  // 255 after step 1 of 2 and 0 after step 2.
  EXPECT_EQ(vistos[0], std::make_tuple("101 Empleado 1", "1 de 2", 1, 255));
  EXPECT_EQ(vistos[1], std::make_tuple("102 Empleado 2", "2 de 2", 2, 0));
  EXPECT_EQ(sub->Caption(), "Copiando Empleados a Temporal...");
  EXPECT_EQ(proceso->RegistrosAvance(), 2);
  EXPECT_EQ(servidor.llamadasReloj, 2);  // the server's clock, once per step
  // The state timer may not keep running once the run is over.
  EXPECT_FALSE(gEstTimer->FTimer->Enabled());
}

TEST_F(Corrida, CancellationIsAskedAndAnsweredAtEachStep) {
  proceso->qsLog->SetDebugMode(true);
  // The request is made before the run and does not prevent it: the work event is still called,
  // and each SetProgreso in it answers ecCancelado. Leaving the loop is up to the work event.
  EXPECT_EQ(&proceso->SolicitarCancelacion(), proceso);
  proceso->OnProcesar = [this](rtl::TComponent*) {
    EXPECT_EQ(proceso->SetProgreso(nullptr, 1, "a", "d", 2), TqsEstadoCiclo::ecCancelado);
    EXPECT_EQ(proceso->SetProgreso(nullptr, 2, "b", "d", 2), TqsEstadoCiclo::ecCancelado);
    // The form that takes a number first gives the same answer but writes no log line, which is
    // why three calls leave two "Proceso Cancelado" lines.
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
  proceso->qsLog->SetDebugMode(true);
  proceso->OnProcesar = [this](rtl::TComponent*) { proceso->GrabarError(std::string(5000, 'x')); };
  proceso->Procesar();
  // The developer log keeps the whole message; the list gets the cut one, of which it keeps 1024.
  const std::string& linea = proceso->qsLog->Lineas().back();
  // A log line carries a prefix ending in "] ". The message has no such pair, so the first match
  // is the end of the prefix and adding 2 lands on the message's first character.
  EXPECT_EQ(linea.substr(linea.find("] ") + 2), std::string(5000, 'x'));
  const auto errores = Errores(*proceso);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0], std::string(1024, 'x'));
  EXPECT_TRUE(proceso->HayError());
}

TEST_F(Corrida, ChainingAndDebugSwitch) {
  // Every call in the chain returns the process object itself; comparing addresses would show a
  // copy returned by any of them.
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
  // The process object received this pointer in SetUp and must have let go of it by the time
  // SetProgreso writes its labels. The other controls keep working, as the item label shows.
  delete info;
  info = nullptr;
  proceso->OnProcesar = [this](rtl::TComponent*) { proceso->SetProgreso(nullptr, 1, "a", "d", 2); };
  EXPECT_NO_THROW(proceso->Procesar());
  EXPECT_EQ(item->Caption(), "1 de 2");
}

}  // namespace

// ------------------------------------------------------------------ on the host's base form

namespace forma {

constexpr const char* kGuid = "{3C0F5E7A-1B2D-4E6F-8A9B-0C1D2E3F4A5B}";
// The tests search for this exact text in log lines, error entries, call parameters and file
// contents.
constexpr const char* kClave = "S3creto-Clave";
// Stands still, unlike the clock of the first fixture, so the seconds shown on the time label can
// come only from the server's clock.
rtl::TDateTime RelojQuieto() {
  return rtl::EncodeDateTime(2024, 3, 7, 10, 0, 0, 0);
}

class EnFormaBase : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each connection gets a delegate of its own over the one servidor, so the recorded calls stay
    // readable in the fixture whatever happens to the delegate. The registration comes before the
    // form, which connects through this GUID.
    appserver::ServerRegistry::Instance().Register(kGuid, "Prueba.Proceso", [this] {
      return std::unique_ptr<data::IAppServer>(new ServidorDelegado(servidor));
    });
    hostpkg::gStServerGUID = kGuid;
    hostpkg::gStServerName = "Prueba.Proceso";
    // The session globals are set before the form and the process object exist, since both start
    // from them: " adm " comes out trimmed and in capitals as "ADM", and the session number 0 is
    // replaced by another one.
    hostpkg::gStParUsu = " adm ";
    hostpkg::gStParPas = kClave;
    hostpkg::gStParEmp = "";
    hostpkg::gStNombProg = "VZudaver";
    hostpkg::gInSessionID = 0;
    rtl::SetClock(&RelojQuieto);  // the server's clock starts at the same moment
    form = vcl::Create<hostpkg::TFrmFormaProcesos>(nullptr);
    barra = new vcl::TGauge(form);
    info = new vcl::TLabel(form);
    tiempo = new vcl::TLabel(form);
    item = new vcl::TLabel(form);
    sub = new vcl::TLabel(form);
  }
  void TearDown() override {
    // The form goes first, taking the process object and the controls with it, while the server is
    // still registered and servidor still exists.
    delete form;
    LiberarEstado();
    appserver::ServerRegistry::Instance().Unregister(kGuid);
    hostpkg::gStServerGUID.clear();
    hostpkg::gStParPas.clear();
    vcl::Application().Tag = 0;
    rtl::SetClock(nullptr);
  }

  CarpetaTemporal tmp;
  vcl::TScriptedBackend ui;
  vcl::ScopedBackend usar{ui};
  ServidorReloj servidor;
  hostpkg::TFrmFormaProcesos* form = nullptr;
  vcl::TGauge* barra = nullptr;
  vcl::TLabel *info = nullptr, *tiempo = nullptr, *item = nullptr, *sub = nullptr;
};

TEST_F(EnFormaBase, TheRunUsesTheFormsConnectionAndTheSession) {
  auto* proceso = new TqsProcesoLocal(form);
  EXPECT_EQ(proceso->FormaBase, form);
  EXPECT_EQ(proceso->Conexion(), form->DCOMCnction);
  EXPECT_EQ(proceso->InCodiEmpr(), 3);  // the company the base form made current
  EXPECT_EQ(proceso->StCodiUsua(), "ADM");
  EXPECT_EQ(proceso->StNombProg(), "VZudaver");
  EXPECT_NE(proceso->InSessionID(), 0);
  EXPECT_EQ(proceso->StDriver(), "ORACLE");

  std::vector<std::string> textos;
  proceso->qsLog->SetDebugMode(true);
  proceso->Init().setBarraProgreso(barra, 2, info, tiempo, item, sub);
  proceso->OnProcesar = [&](rtl::TComponent*) {
    for (int i = 1; i <= 2; ++i) {
      proceso->SetProgreso(nullptr, i, "Empleado", "Copiando Empleados a Temporal...", 2);
      textos.push_back(info->Caption() + "|" + item->Caption() + "|" + tiempo->Caption());
    }
    // Ends the work with an error, so that the error list, the log and the files searched below
    // hold entries of a failed run too.
    throw rtl::Exception("fallo del reporte");
  };
  proceso->Procesar();
  // The server's clock is read once per step and moves one second each time, so step 1 shows 1S
  // and step 2 shows 2S.
  EXPECT_EQ(textos, (std::vector<std::string>{"1 Empleado|1 de 2|0D:0H:0M:1S.",
                                              "2 Empleado|2 de 2|0D:0H:0M:2S."}));
  ASSERT_EQ(Tablas(servidor), (std::vector<std::string>{"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"}));
  // The deletions name the session, the user and the program.
  for (const rtl::Variant& v : servidor.sentencias) {
    EXPECT_EQ(v[1].AsInteger(), 3);
    EXPECT_EQ(v[2].AsInteger(), hostpkg::gInSessionID);
  }
  EXPECT_EQ(servidor.sentencias[0][3].AsString(), "ADM");
  // The deletions carry the program name in capitals, while StNombProg and the error report keep
  // it as "VZudaver".
  EXPECT_EQ(servidor.sentencias[0][4].AsString(), "VZUDAVER");
  EXPECT_TRUE(proceso->HayError());

  // The session password reaches no log line, no error entry, no call and no file.
  proceso->qsLog->AddError("fallo", "1", "", "Prueba");
  proceso->qsLog->GuardarLog("VZudaver");
  proceso->qsLog->ShowErrors("", "");
  for (const std::string& l : proceso->qsLog->Lineas())
    EXPECT_EQ(l.find(kClave), std::string::npos) << l;
  for (const std::string& e : Errores(*proceso)) EXPECT_EQ(e.find(kClave), std::string::npos);
  for (const rtl::Variant& v : servidor.sentencias)
    for (const rtl::Variant& e : v.Elements())
      EXPECT_EQ(e.ToStringOr().find(kClave), std::string::npos);
  // Counts the files read, because a loop over an empty folder would find no password and prove
  // nothing.
  int archivos = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(tmp.Datos())) {
    if (!f.is_regular_file()) continue;
    ++archivos;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string contenido((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    EXPECT_EQ(contenido.find(kClave), std::string::npos) << f.path();
  }
  EXPECT_GE(archivos, 2);  // the log and the error table
}

TEST_F(EnFormaBase, DebugSwitchFileNamedAfterTheProgram) {
  auto* proceso = new TqsProcesoLocal(form);
  const std::string wrk = tmp.Datos() + "/QuenorSoft/Vespro/Wrk/";
  std::filesystem::create_directories(wrk);
  // The file is the request for debug mode: its name is the program's plus ".bgr", in the
  // product's Wrk folder. CheckDebugRequest deletes it once seen, and the log takes the same name
  // with ".log".
  std::ofstream(wrk + "VZudaver.bgr") << "";
  EXPECT_EQ(&proceso->CheckDebugRequest(true), proceso);
  EXPECT_TRUE(proceso->DebugMode());
  EXPECT_TRUE(proceso->qsLog->DebugMode());
  EXPECT_EQ(proceso->qsLog->Archivo(), wrk + "VZudaver.log");
  EXPECT_FALSE(std::filesystem::exists(wrk + "VZudaver.bgr"));
}

TEST_F(EnFormaBase, ErrorReportForTheSession) {
  auto* proceso = new TqsProcesoLocal(form);
  proceso->OnProcesar = [&](rtl::TComponent*) { proceso->GrabarError("Sin periodo"); };
  proceso->Procesar();  // the report follows a run: the run opens the client list
  int vistas = 0;
  // Takes the place of a preview window and counts the reports that arrive; exactly one is
  // expected.
  report::SetPreviewSinkCallback([&](report::TCustomReport&) { ++vistas; });
  vcl::Application().Tag = 3;
  proceso->GenerarReporteErrores(form->CdsGnEmpre, "Reporte de Errores", "");
  // Cleared before the checks, as the callback refers to the local vistas and must not outlive
  // this test.
  report::ClearPreviewSink();
  EXPECT_EQ(vistas, 1);
  TDtmGnLibre* lib = proceso->gDtmLibre();
  EXPECT_EQ(lib->gSmCodigoEmpresa, 3);
  EXPECT_EQ(lib->gStCodUsua, "ADM");
  EXPECT_EQ(lib->gStCodProg, "VZudaver");
  EXPECT_EQ(lib->gStTituloRpt, "Reporte de Errores");
  EXPECT_EQ(lib->gStRptDefinicion, "");
  // Stops the test here if the report made no query, because the next line indexes the first one.
  // Its first two parameters restrict the details to the company and the session.
  ASSERT_EQ(servidor.consultasDloge.size(), 1u);
  const auto& p = servidor.consultasDloge[0];
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p[0].Value.AsInteger(), 3);
  EXPECT_EQ(p[1].Value.AsInteger(), hostpkg::gInSessionID);
}

}  // namespace forma
