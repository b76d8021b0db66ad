#include "settlement_module/DZudaverFiltroHost.h"

#include <cctype>
#include <charconv>
#include <map>

#include "platform/host_packages/VSDBQbe.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace {

enum class Tipo { Nombre, Numero, Texto, Simbolo, Fin };

struct Token {
  Tipo tipo;
  std::string texto;  // names in capitals; texts without their quotes
};

[[noreturn]] void Invalido(const std::string& motivo) {
  throw rtl::Exception("El filtro de empleados del host no es válido: " + motivo);
}

std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < s.size() &&
             (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '.'))
        ++j;
      tokens.push_back({Tipo::Nombre, rtl::UpperCase(s.substr(i, j - i))});
      i = j;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() &&
                                   std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      tokens.push_back({Tipo::Numero, std::string(s.substr(i, j - i))});
      i = j;
    } else if (c == '\'') {
      std::string texto;
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= s.size()) Invalido("texto sin cerrar");
        if (s[j] == '\'') {
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            texto += '\'';
            ++j;
            continue;
          }
          break;
        }
        texto += s[j];
      }
      tokens.push_back({Tipo::Texto, texto});
      i = j + 1;
    } else {
      static const char* const kSimbolos[] = {"<>", "!=", "<=", ">=", "=", "<",
                                              ">",  "(",  ")",  ",",  "-"};
      bool hallado = false;
      for (const char* sim : kSimbolos) {
        const std::string_view v(sim);
        if (s.substr(i, v.size()) == v) {
          tokens.push_back({Tipo::Simbolo, std::string(v)});
          i += v.size();
          hallado = true;
          break;
        }
      }
      if (!hallado) Invalido("carácter no admitido '" + std::string(1, s[i]) + "'");
    }
  }
  tokens.push_back({Tipo::Fin, ""});
  return tokens;
}

class Traductor {
 public:
  Traductor(std::vector<Token> tokens, std::map<std::string, std::string> columnas)
      : tokens_(std::move(tokens)), columnas_(std::move(columnas)) {}

  TFiltroHost Traducir() {
    TFiltroHost r;
    if (Actual().tipo == Tipo::Fin) return r;
    r.Sql = Disyuncion();
    // The host's own closing parenthesis.
    if (EsSimbolo(")")) ++pos_;
    if (Actual().tipo != Tipo::Fin) Invalido("texto de más cerca de '" + Actual().texto + "'");
    r.Valores = std::move(valores_);
    return r;
  }

 private:
  static constexpr int kProfundidadMaxima = 64;

  const Token& Actual() const { return tokens_[pos_]; }
  bool EsSimbolo(const char* s) const {
    return Actual().tipo == Tipo::Simbolo && Actual().texto == s;
  }
  bool EsPalabra(const char* s) const {
    return Actual().tipo == Tipo::Nombre && Actual().texto == s;
  }
  bool Tomar(const char* palabra) {
    if (!EsPalabra(palabra)) return false;
    ++pos_;
    return true;
  }
  void Esperar(const char* simbolo) {
    if (!EsSimbolo(simbolo)) Invalido(std::string("se esperaba '") + simbolo + "'");
    ++pos_;
  }

  std::string Disyuncion() {
    std::string s = Conjuncion();
    while (Tomar("OR")) s += " OR " + Conjuncion();
    return s;
  }
  std::string Conjuncion() {
    std::string s = Factor();
    while (Tomar("AND")) s += " AND " + Factor();
    return s;
  }
  std::string Factor() {
    if (++profundidad_ > kProfundidadMaxima) Invalido("demasiados niveles");
    std::string s;
    if (Tomar("NOT")) {
      s = "NOT " + Factor();
    } else if (EsSimbolo("(")) {
      ++pos_;
      s = "(" + Disyuncion() + ")";
      Esperar(")");
    } else {
      s = Predicado();
    }
    --profundidad_;
    return s;
  }

  std::string Columna() {
    if (Actual().tipo != Tipo::Nombre) Invalido("se esperaba una columna");
    const std::string nombre = Actual().texto;
    const size_t punto = nombre.rfind('.');
    const std::string corto = punto == std::string::npos ? nombre : nombre.substr(punto + 1);
    auto it = columnas_.find(corto);
    if (it == columnas_.end() ||
        (punto != std::string::npos && rtl::UpperCase(it->second) != nombre))
      Invalido("la columna '" + nombre + "' no es de la lista de empleados");
    ++pos_;
    return it->second;
  }

  std::string Valor(bool soloTexto = false) {
    bool negativo = false;
    if (!soloTexto && EsSimbolo("-")) {
      negativo = true;
      ++pos_;
    }
    rtl::Variant v;
    if (Actual().tipo == Tipo::Texto && !negativo) {
      v = rtl::Variant(Actual().texto);
    } else if (Actual().tipo == Tipo::Numero && !soloTexto) {
      const std::string& t = Actual().texto;
      double d = 0;
      auto res = std::from_chars(t.data(), t.data() + t.size(), d);
      if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        Invalido("número no válido '" + t + "'");
      v = rtl::Variant(negativo ? -d : d);
    } else {
      Invalido(soloTexto ? "se esperaba un texto" : "se esperaba un valor");
    }
    ++pos_;
    const std::string nombre = "P_HOST_" + std::to_string(valores_.size() + 1);
    valores_.emplace_back(nombre, v);
    return ":" + nombre;
  }

  std::string Predicado() {
    const std::string col = Columna();
    if (Tomar("IS")) {
      const bool no = Tomar("NOT");
      if (!Tomar("NULL")) Invalido("se esperaba NULL");
      return col + (no ? " IS NOT NULL" : " IS NULL");
    }
    const bool no = Tomar("NOT");
    const std::string negacion = no ? " NOT" : "";
    if (Tomar("IN")) {
      Esperar("(");
      std::string lista = Valor();
      while (EsSimbolo(",")) {
        ++pos_;
        lista += ", " + Valor();
      }
      Esperar(")");
      return col + negacion + " IN (" + lista + ")";
    }
    if (Tomar("BETWEEN")) {
      const std::string desde = Valor();
      if (!Tomar("AND")) Invalido("se esperaba AND");
      return col + negacion + " BETWEEN " + desde + " AND " + Valor();
    }
    if (Tomar("LIKE")) return col + negacion + " LIKE " + Valor(true);
    if (no) Invalido("se esperaba IN, BETWEEN o LIKE");
    static const char* const kComparaciones[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
    for (const char* op : kComparaciones) {
      if (EsSimbolo(op)) {
        ++pos_;
        return col + " " + (std::string(op) == "!=" ? "<>" : op) + " " + Valor();
      }
    }
    Invalido("se esperaba una comparación");
  }

  std::vector<Token> tokens_;
  std::map<std::string, std::string> columnas_;
  std::vector<std::pair<std::string, rtl::Variant>> valores_;
  size_t pos_ = 0;
  int profundidad_ = 0;
};

}  // namespace

TFiltroHost TraducirFiltroHost(std::string_view condicion, const std::string& sqlEmpleado) {
  std::map<std::string, std::string> columnas;
  for (const auto& [nombre, expresion] : hostpkg::SelectListColumns(sqlEmpleado))
    if (nombre != "*") columnas[rtl::UpperCase(nombre)] = expresion;
  return Traductor(Tokens(condicion), std::move(columnas)).Traducir();
}
