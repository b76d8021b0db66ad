// An application server for the tests of the general library: it answers each provider with the
// rows the test gave it, runs EjecutarSQL by returning the result the test chose, and records
// every call so that tests can count the round trips and read what was sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/data/RemoteServer.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"

namespace prueba {

struct LlamadaMetodo {
  std::string Metodo;
  rtl::Variant Entrada;
};

struct Consulta {
  std::string Proveedor;
  std::string Texto;
  std::vector<data::ParamValue> Parametros;
};

class ServidorDePrueba : public data::IAppServer {
 public:
  // Rows of a provider; a provider without rows raises the server's own error.
  std::map<std::string, data::RowSet> Proveedores;
  // What the next EjecutarSQL calls answer, in order; once used up, 0 with no error.
  struct Respuesta {
    int Resultado = 0;
    std::string Error;
  };
  std::vector<Respuesta> Respuestas;

  std::vector<Consulta> Consultas;
  std::vector<LlamadaMetodo> Llamadas;

  data::RowSet GetRecords(const std::string& providerName, const std::string& commandText,
                          const std::vector<data::ParamValue>& params) override {
    Consultas.push_back({providerName, commandText, params});
    auto it = Proveedores.find(providerName);
    if (it == Proveedores.end())
      throw rtl::EDatabaseError("Proveedor '" + providerName + "' no encontrado");
    return it->second;
  }

  int Call(const std::string& method, const rtl::Variant& input, rtl::Variant& output,
           std::string& error) override {
    Llamadas.push_back({method, input});
    output = rtl::Variant();
    if (Llamadas.size() <= Respuestas.size()) {
      const Respuesta& r = Respuestas[Llamadas.size() - 1];
      error = r.Error;
      return r.Resultado;
    }
    error.clear();
    return 0;
  }

  std::string DriverName() const override { return "ORACLE"; }

  size_t Viajes() const { return Consultas.size() + Llamadas.size(); }
};

// The connection component that client datasets name as their remote server.
class ConexionDePrueba : public rtl::TComponent, public data::IRemoteConnection {
 public:
  explicit ConexionDePrueba(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ServidorDePrueba Servidor;
  data::IAppServer& AppServer() override { return Servidor; }
  bool Connected() const override { return true; }
};

}  // namespace prueba
