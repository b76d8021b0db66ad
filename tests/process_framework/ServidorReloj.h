// A stand-in application server for the progress display and the process runner: a clock that
// moves on by a fixed step at each request, the EjecutarSQL method with a scripted answer per
// statement table, and the process-registration provider. It records every call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/RemoteServer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

class ServidorReloj : public data::IRemoteConnection, public data::IAppServer {
 public:
  rtl::TDateTime hora = rtl::EncodeDateTime(2024, 3, 7, 10, 0, 0, 0);
  double paso = 1.0 / 86400;  // one second per clock request
  int llamadasReloj = 0;
  bool relojFalla = false;
  // EjecutarSQL: the answer for a statement (result, error text), by default success.
  std::function<int(const std::string& sql, std::string& error)> ejecutar;
  std::vector<rtl::Variant> sentencias;  // each EjecutarSQL input array
  // The order of the EjecutarSQL calls ("sql") and of the snapshot's start and end.
  std::vector<std::string> pasos;
  data::RowSet rgpro;  // what "DtsPGnRgpro" returns
  data::RowSet empresas{
      {{"COD_EMPR", data::TFieldType::ftSmallint},
       {"NOM_EMPR", data::TFieldType::ftString, 60},
       {"NIT_EMPR", data::TFieldType::ftString, 20},
       {"PAI_EMPR", data::TFieldType::ftSmallint},
       {"BMP_REPO", data::TFieldType::ftBlob},
       {"EMP_DEFA", data::TFieldType::ftString, 1}},
      {{rtl::Variant(int16_t{3}), rtl::Variant("Empresa de prueba"), rtl::Variant("900123"),
        rtl::Variant(int16_t{1}), rtl::Variant::Null(), rtl::Variant("S")}}};  // "DtsPGnEmpre"
  std::vector<std::vector<data::ParamValue>> consultasRgpro;
  std::vector<std::vector<data::ParamValue>> consultasDloge;

  data::IAppServer& AppServer() override { return *this; }
  bool Connected() const override { return true; }

  data::RowSet GetRecords(const std::string& provider, const std::string&,
                          const std::vector<data::ParamValue>& params) override {
    if (provider == "DtsPGnEmpre") return empresas;
    if (provider == "DtsPGnDloge") {
      consultasDloge.push_back(params);
      return {{{"COD_EMPR", data::TFieldType::ftSmallint},
               {"RMT_LOGP", data::TFieldType::ftInteger},
               {"COD_USUA", data::TFieldType::ftFixedChar, 8},
               {"COD_PROG", data::TFieldType::ftFixedChar, 8},
               {"FEC_PROC", data::TFieldType::ftDateTime},
               {"RMT_ERRO", data::TFieldType::ftInteger},
               {"TXT_ERRO", data::TFieldType::ftMemo}},
              {}};
    }
    if (provider != "DtsPGnRgpro") throw rtl::EDatabaseError("Proveedor desconocido: " + provider);
    consultasRgpro.push_back(params);
    return rgpro;
  }
  int Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
           std::string& error) override {
    if (method == "BuscarFechaServidor") {
      ++llamadasReloj;
      if (relojFalla) throw rtl::EDatabaseError("Servidor no disponible");
      hora = hora + paso;
      output = rtl::Variant(hora);
      return 0;
    }
    if (method == "EjecutarSQL") {
      sentencias.push_back(input);
      pasos.push_back("sql");
      return ejecutar ? ejecutar(input[0].AsString(), error) : 0;
    }
    throw rtl::EDatabaseError("Método desconocido: " + method);
  }
  std::string DriverName() const override { return "ORACLE"; }
  bool BeginSnapshot() override {
    pasos.push_back("inicio");
    return true;
  }
  void EndSnapshot() override { pasos.push_back("fin"); }
};

// The server object a connection creates: every call goes to the test's ServidorReloj.
class ServidorDelegado : public data::IAppServer {
 public:
  explicit ServidorDelegado(ServidorReloj& s) : s_(s) {}
  data::RowSet GetRecords(const std::string& p, const std::string& t,
                          const std::vector<data::ParamValue>& v) override {
    return s_.GetRecords(p, t, v);
  }
  int Call(const std::string& m, const rtl::Variant& i, rtl::Variant& o, std::string& e) override {
    return s_.Call(m, i, o, e);
  }
  std::string DriverName() const override { return s_.DriverName(); }
  bool BeginSnapshot() override { return s_.BeginSnapshot(); }
  void EndSnapshot() override { s_.EndSnapshot(); }

 private:
  ServidorReloj& s_;
};
