#include "platform/appserver/DemoData.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/appserver/Database.h"
#include "platform/appserver/DateText.h"
#include "platform/appserver/Fixture.h"
#include "platform/rtl/Exception.h"

namespace appserver {

namespace {

using rtl::Variant;

Variant D(int y, int m, int d) {
  return Variant(rtl::TDateTime(DaySerial(y, m, d)));
}
Variant DT(int y, int m, int d, int hh, int mi) {
  return Variant(rtl::TDateTime(DaySerial(y, m, d) + (hh * 60 + mi) / 1440.0));
}
Variant S(const char* s) {
  return Variant(s);
}
Variant F(double v) {
  return Variant(v);
}
Variant I(int v) {
  return Variant(static_cast<int32_t>(v));
}
Variant N() {
  return Variant::Null();
}
// Colombia, 2026: the monthly minimum wage and the transport aid owed to whoever earns up to
// two of them.
constexpr double kMinimumWage = 1423500;
constexpr double kTransportAid = 200000;

double Round(double v) {
  return std::round(v);
}
double Round2(double v) {
  return std::round(v * 100.0) / 100.0;
}
int LastDay(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 29 : kDays[m - 1];
}

// A 1x1 white PNG: the companies' report logo.
const unsigned char kLogo[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xD7, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xDC, 0xCC, 0x59,
    0xE7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

const Variant kActHora = DT(2026, 11, 30, 18, 0);

struct Builder {
  Fixture& fx;

  void Audit(FixtureRow& r) {
    r.push_back({"ACT_USUA", S("DEMO")});
    r.push_back({"ACT_HORA", kActHora});
    r.push_back({"ACT_ESTA", S("A")});
  }

  // --- general tables -----------------------------------------------------------------------

  void General() {
    fx.Insert("GN_PAISE", {{"cod_pais", I(1)},
                           {"nom_pais", S("COLOMBIA")},
                           {"abr_pais", S("COL")},
                           {"ind_pais", I(57)},
                           {"cod_mone", I(1)}});
    fx.Insert("GN_PAISE", {{"cod_pais", I(6)},
                           {"nom_pais", S("PERU")},
                           {"abr_pais", S("PER")},
                           {"ind_pais", I(51)},
                           {"cod_mone", I(2)}});
    struct Div {
      int p, d, m, l;
      const char* n;
    };
    for (const Div& v :
         {Div{1, 76, 0, 0, "VALLE DEL CAUCA"}, Div{1, 76, 1, 0, "CALI"},
          Div{1, 76, 892, 0, "YUMBO"}, Div{1, 76, 1, 3, "SAN FERNANDO"}, Div{6, 15, 0, 0, "LIMA"},
          Div{6, 15, 1, 0, "LIMA"}, Div{6, 15, 1, 22, "SAN ISIDRO"}})
      fx.Insert("GN_DIVIP", {{"cod_pais", I(v.p)},
                             {"cod_dpto", I(v.d)},
                             {"cod_mpio", I(v.m)},
                             {"cod_loca", I(v.l)},
                             {"nom_mpio", S(v.n)}});
    std::string logo(reinterpret_cast<const char*>(kLogo), sizeof kLogo);
    auto company = [&](int code, const char* name, const char* ini, double nit, const char* dv,
                       int country, int dpto, int mpio, const char* addr, const char* def,
                       const char* unit, const char* units, const char* cents,
                       const char* closing) {
      FixtureRow r{{"COD_EMPR", I(code)},       {"NOM_EMPR", S(name)},  {"INI_EMPR", S(ini)},
                   {"NIT_EMPR", F(nit)},        {"DIG_VERI", S(dv)},    {"PAI_EMPR", I(country)},
                   {"COD_DPTO", I(dpto)},       {"COD_MPIO", I(mpio)},  {"DIR_EMPR", S(addr)},
                   {"BMP_REPO", Variant(logo)}, {"EMP_DEFA", S(def)},   {"UNI_DADE", S(unit)},
                   {"UNI_DADS", S(units)},      {"CEN_TAVO", S(cents)}, {"TER_MINA", S(closing)},
                   {"FOR_CTVO", S("$U")}};
      Audit(r);
      fx.Insert("GN_EMPRE", r);
    };
    company(1, "MANUFACTURAS CORDILLERA S.A.S.", "MCORD", 900456789, "3", 1, 76, 1,
            "CALLE 15 # 32-40 ACOPI", "S", "PESO", "PESOS", "CENTAVOS", "MCTE");
    company(2, "DISTRIBUIDORA COSTA SERENA S.A.C.", "DCSER", 20601234567.0, "0", 6, 15, 1,
            "AV. LAS PALMERAS 455", "N", "SOL", "SOLES", "CENTIMOS", "");
    company(3, "TEXTILES DEL CAUCA LTDA.", "TCAUC", 800111222, "5", 1, 76, 892, "KM 3 VIA PANORAMA",
            "N", "PESO", "PESOS", "CENTAVOS", "MCTE");
    fx.Insert("GN_PROGR",
              {{"COD_PROG", S("VZUDAVER")}, {"NOM_PROG", S("REPORTE DE LIQUIDACION DEFINITIVA")}});
  }

  // --- per company: lookups and parameters --------------------------------------------------

  void Lookups(int e, bool peru) {
    struct Code {
      const char* c;
      const char* n;
    };
    for (const Code& m : {Code{"RV", "RENUNCIA VOLUNTARIA"}, Code{"TC", "TERMINACION DE CONTRATO"},
                          Code{"DJ", "DESPIDO CON JUSTA CAUSA"}, Code{"MA", "MUTUO ACUERDO"}})
      fx.Insert("NM_MDEJA", {{"COD_EMPR", I(e)}, {"COD_MDEJ", S(m.c)}, {"NOM_MDEJ", S(m.n)}});
    for (const Code& m : {Code{"ACT", "ACTIVO EN EL CARGO"}, Code{"RET", "RETIRADO DEL CARGO"},
                          Code{"VAC", "CARGO VACANTE"}})
      fx.Insert("NM_ESCAR", {{"COD_EMPR", I(e)}, {"COD_ESCA", S(m.c)}, {"NOM_ESCA", S(m.n)}});
    for (const Code& m : {Code{"CR-ANA", "ANALISTA CONTABLE SENIOR"},
                          Code{"CR-OPE", "OPERARIO CALIFICADO DE PLANTA"}})
      fx.Insert("NM_CAREL", {{"COD_EMPR", I(e)}, {"COD_CARE", S(m.c)}, {"NOM_CARE", S(m.n)}});
    if (!peru) {
      for (const Code& m :
           {Code{"ANA01", "ANALISTA CONTABLE"}, Code{"OPE02", "OPERARIA DE PLANTA"},
            Code{"JEF03", "JEFE DE PRODUCCION"}, Code{"AUX04", "AUXILIAR DE BODEGA"},
            Code{"DIR05", "DIRECTORA FINANCIERA"}})
        fx.Insert("BI_CARGO", {{"COD_EMPR", I(e)}, {"COD_CARG", S(m.c)}, {"NOM_CARG", S(m.n)}});
      struct Num {
        int c;
        const char* n;
      };
      for (const Num& c : {Num{10, "ADMINISTRACION"}, Num{20, "PRODUCCION"}, Num{30, "VENTAS"}})
        fx.Insert("GN_CCOST", {{"COD_EMPR", I(e)}, {"COD_CCOS", I(c.c)}, {"NOM_CCOS", S(c.n)}});
      fx.Insert(
          "NM_CENTP",
          {{"COD_EMPR", I(e)}, {"COD_CENP", I(1)}, {"NOM_CENP", S("SEDE ADMINISTRATIVA CALI")}});
      fx.Insert("NM_CENTP",
                {{"COD_EMPR", I(e)}, {"COD_CENP", I(2)}, {"NOM_CENP", S("PLANTA YUMBO")}});
    } else {
      fx.Insert(
          "BI_CARGO",
          {{"COD_EMPR", I(e)}, {"COD_CARG", S("VEN01")}, {"NOM_CARG", S("EJECUTIVA DE VENTAS")}});
      fx.Insert("BI_CARGO",
                {{"COD_EMPR", I(e)}, {"COD_CARG", S("ALM02")}, {"NOM_CARG", S("ALMACENERO")}});
      fx.Insert("GN_CCOST",
                {{"COD_EMPR", I(e)}, {"COD_CCOS", I(10)}, {"NOM_CCOS", S("ADMINISTRACION LIMA")}});
      fx.Insert("GN_CCOST",
                {{"COD_EMPR", I(e)}, {"COD_CCOS", I(20)}, {"NOM_CCOS", S("ALMACEN CALLAO")}});
      fx.Insert("NM_CENTP",
                {{"COD_EMPR", I(e)}, {"COD_CENP", I(1)}, {"NOM_CENP", S("OFICINA SAN ISIDRO")}});
    }
    // Organisation tree 1 'AR': general management, then two departments.
    struct Lvl {
      int num, code;
      const char* name;
    };
    for (const Lvl& l : {Lvl{1, 1, "GERENCIA GENERAL"}, Lvl{2, 10, "DIRECCION ADMINISTRATIVA"},
                         Lvl{2, 20, "DIRECCION DE OPERACIONES"}})
      fx.Insert("GN_NIVEL", {{"COD_EMPR", I(e)},
                             {"COD_ARBO", I(1)},
                             {"IDE_ARBO", S("AR")},
                             {"NUM_NIVE", I(l.num)},
                             {"COD_NIVE", I(l.code)},
                             {"NOM_NIVE", S(l.name)}});
    fx.Insert("GN_ANIVE", {{"COD_EMPR", I(e)},
                           {"RMT_ANIV", I(100)},
                           {"COD_ARBO", I(1)},
                           {"IDE_ARBO", S("AR")},
                           {"NUM_NIVE", I(2)},
                           {"COD_NIVE", I(10)}});
    fx.Insert("GN_ANIVE", {{"COD_EMPR", I(e)},
                           {"RMT_ANIV", I(200)},
                           {"COD_ARBO", I(1)},
                           {"IDE_ARBO", S("AR")},
                           {"NUM_NIVE", I(2)},
                           {"COD_NIVE", I(20)}});
    fx.Insert("GN_INFSC",
              {{"COD_EMPR", I(e)},
               {"COD_ARBO", I(1)},
               {"IDE_ARBO", S("AR")},
               {"NUM_NIVE", I(2)},
               {"COD_NIVE", I(10)},
               {"SEC_FIRM", S(peru ? "JEFA DE RECURSOS HUMANOS" : "GERENTE ADMINISTRATIVO")}});
    fx.Insert("GN_INFSC", {{"COD_EMPR", I(e)},
                           {"COD_ARBO", I(1)},
                           {"IDE_ARBO", S("AR")},
                           {"NUM_NIVE", I(2)},
                           {"COD_NIVE", I(20)},
                           {"SEC_FIRM", S("DIRECTOR DE OPERACIONES")}});
    const char* text =
        peru ? "Conste por el presente documento la liquidacion de beneficios sociales que otorga "
               "la empresa al trabajador, quien declara recibir a su entera satisfaccion los "
               "montos que se detallan, sin tener nada que reclamar por ningun concepto"
             : "Entre los suscritos, la empresa y el trabajador identificado como aparece al pie "
               "de su firma, se deja constancia de la liquidacion definitiva de salarios y "
               "prestaciones sociales, con cuyo pago el trabajador declara a paz y salvo a la "
               "empresa por todo concepto laboral";
    fx.Insert("GN_TEXPR", {{"COD_EMPR", I(e)},
                           {"COD_PROG", S(demo::kProgram)},
                           {"SEC_CUEN", I(1)},
                           {"TEX_PROG", S(text)},
                           {"FIR_DIGI", S("N")},
                           {"DIR_IMAG", S("")},
                           {"SEC_FIRM", S("N")}});
    fx.Insert("GN_TEXPR", {{"COD_EMPR", I(e)},
                           {"COD_PROG", S(demo::kProgram)},
                           {"SEC_CUEN", I(2)},
                           {"TEX_PROG", S("Recibi a satisfaccion.")},
                           {"FIR_DIGI", S("N")},
                           {"DIR_IMAG", S("")},
                           {"SEC_FIRM", S("N")}});
    // The consigned severance report's text (section 3).
    fx.Insert("GN_TEXPR", {{"COD_EMPR", I(e)},
                           {"COD_PROG", S(demo::kProgram)},
                           {"SEC_CUEN", I(3)},
                           {"TEX_PROG", S("Las cesantias liquidadas se consignaron en el fondo de "
                                          "cesantias elegido por el trabajador.")},
                           {"FIR_DIGI", S("N")},
                           {"DIR_IMAG", S("")},
                           {"SEC_FIRM", S("N")}});
  }

  void Periods(int e, int pare, bool semimonthly) {
    for (int k = 0; k <= 12; ++k) {
      int y = k == 0 ? 2025 : 2026, m = k == 0 ? 12 : k;
      if (semimonthly) {
        fx.Insert("NM_PERIO", {{"COD_EMPR", I(e)},
                               {"COD_PARE", I(pare)},
                               {"ANO_PERI", I(y)},
                               {"NUM_PERI", I(m * 2 - 1)},
                               {"FEC_DESD", D(y, m, 1)},
                               {"FEC_HAST", D(y, m, 15)}});
        fx.Insert("NM_PERIO", {{"COD_EMPR", I(e)},
                               {"COD_PARE", I(pare)},
                               {"ANO_PERI", I(y)},
                               {"NUM_PERI", I(m * 2)},
                               {"FEC_DESD", D(y, m, 16)},
                               {"FEC_HAST", D(y, m, LastDay(y, m))}});
      } else {
        fx.Insert("NM_PERIO", {{"COD_EMPR", I(e)},
                               {"COD_PARE", I(pare)},
                               {"ANO_PERI", I(y)},
                               {"NUM_PERI", I(m)},
                               {"FEC_DESD", D(y, m, 1)},
                               {"FEC_HAST", D(y, m, LastDay(y, m))}});
      }
    }
  }

  void Concept(int e, int code, const char* name, const char* abr, const char* type,
               FixtureRow extra = {}) {
    FixtureRow r{{"COD_EMPR", I(e)},   {"COD_CONC", I(code)},   {"NOM_CONC", S(name)},
                 {"ABR_CONC", S(abr)}, {"TIP_CONC", S(type)},   {"CON_FIJO", S("N")},
                 {"LIQ_PROP", S("S")}, {"UNI_CONC", S("PESOS")}};
    for (auto& x : extra) r.push_back(x);
    Audit(r);
    fx.Insert("NM_CONCE", r);
  }

  void ParametersColombia() {
    const int e = 1;
    fx.Insert("NM_PARES", {{"COD_EMPR", I(e)},
                           {"COD_PARE", I(1)},
                           {"NOM_PARE", S("MENSUAL")},
                           {"DIA_TOMA", S("C")},
                           {"NUM_PERI", I(12)},
                           {"TIP_PAGO", S("M")},
                           {"DIA_PERI", I(30)}});
    fx.Insert("NM_PARES", {{"COD_EMPR", I(e)},
                           {"COD_PARE", I(2)},
                           {"NOM_PARE", S("QUINCENAL")},
                           {"DIA_TOMA", S("A")},
                           {"NUM_PERI", I(24)},
                           {"TIP_PAGO", S("Q")},
                           {"DIA_PERI", I(15)}});
    fx.Insert("NM_GPROT", {{"COD_EMPR", I(e)},
                           {"COD_GPRO", I(1)},
                           {"NOM_GPRO", S("ADMINISTRATIVOS")},
                           {"COD_PARE", I(1)}});
    fx.Insert("NM_GPROT", {{"COD_EMPR", I(e)},
                           {"COD_GPRO", I(2)},
                           {"NOM_GPRO", S("OPERATIVOS")},
                           {"COD_PARE", I(2)}});
    Periods(e, 1, false);
    Periods(e, 2, true);
    Concept(e, 1, "SUELDO BASICO", "SUELDO", "I");
    Concept(e, 2, "AUXILIO DE TRANSPORTE", "AUXTRA", "I");
    Concept(e, 3, "HORAS EXTRAS DIURNAS", "HEXTRA", "I");
    Concept(e, 10, "VACACIONES DEFINITIVAS", "VACDEF", "I");
    Concept(e, 11, "VACACIONES EN DINERO", "VACDIN", "I");
    Concept(e, 12, "VACACIONES DISFRUTADAS", "VACTIE", "I");
    Concept(e, 20, "PRIMA DE SERVICIOS", "PRIMA", "I");
    Concept(e, 21, "PRIMA EXTRALEGAL", "PRIEXT", "I");
    Concept(e, 30, "CESANTIAS", "CESANT", "I");
    Concept(e, 31, "CESANTIAS DEFINITIVAS", "CESDEF", "I");
    Concept(e, 32, "INTERESES SOBRE CESANTIAS", "INTCES", "I");
    Concept(e, 33, "INDEMNIZACION", "INDEMN", "I");
    Concept(e, 34, "CESANTIAS CONGELADAS", "CESCON", "I");
    Concept(e, 40, "APORTE SALUD", "SALUD", "E");
    Concept(e, 41, "APORTE PENSION", "PENSIO", "E");
    Concept(e, 42, "FONDO DE SOLIDARIDAD PENSIONAL", "FSP", "E");
    Concept(e, 43, "RETENCION EN LA FUENTE", "RETFTE", "E",
            {{"COD_PROT", I(1)}, {"COD_RANG", I(1)}});
    Concept(e, 44, "PRESTAMO EMPRESA", "PRESTA", "E");
    Concept(e, 45, "APORTE VOLUNTARIO PENSION", "VOLUNT", "E");
    Concept(e, 51, "AUXILIO DE ALIMENTACION", "AUXALI", "I");
    Concept(e, 52, "AUXILIO DE RODAMIENTO", "AUXROD", "I");
    Concept(e, 53, "BONIFICACION POR CARGO", "BONCAR", "I");
    Concept(e, 1007, "RECARGO NOCTURNO SEMANAL", "RECNOC", "I");
    FixtureRow parco{
        {"cod_empr", I(e)},  {"cod_pens", I(41)}, {"cod_volu", I(45)}, {"cod_salu", I(40)},
        {"cod_fons", I(42)}, {"cod_rete", I(43)}, {"cod_vact", I(12)}, {"cod_vacd", I(11)},
        {"cod_vacr", I(10)}, {"cod_pri1", I(20)}, {"cod_pri2", I(21)}, {"cod_cesa", I(30)},
        {"cod_cesd", I(31)}, {"cod_intc", I(32)}, {"cod_inde", I(33)}, {"cod_suel", I(1)},
        {"cod_con1", I(51)}, {"cod_con2", I(52)}, {"cod_con3", I(53)}, {"cod_inte", I(32)},
        {"cod_tran", I(2)},  {"cod_alim", I(51)}, {"cod_cscg", I(34)}};
    fx.Insert("NM_PARCO", parco);
    fx.Insert("NM_PADEF", {{"COD_EMPR", I(e)}, {"RLD_LEBA", S("S")}, {"RLD_DIAS", S("C")}});
    fx.Insert("NM_PARSS", {{"COD_EMPR", I(e)}, {"DIG_VERI", S("3")}});
    fx.Insert("NM_TPROT",
              {{"COD_EMPR", I(e)}, {"COD_PROT", I(1)}, {"NOM_PROT", S("BASE RETENCION")}});
    for (auto [conc, por] : {std::pair{1, 100.0}, {3, 100.0}, {40, 100.0}, {41, 100.0}})
      fx.Insert(
          "NM_PROTO",
          {{"COD_EMPR", I(e)}, {"COD_PROT", I(1)}, {"COD_CONC", I(conc)}, {"POR_PROM", F(por)}});
    fx.Insert("NM_RANGO", {{"COD_EMPR", I(e)},
                           {"COD_RANG", I(1)},
                           {"NOM_RANG", S("RETENCION EN LA FUENTE")},
                           {"INC_LIMI", S("S")},
                           {"INC_LIMS", S("N")}});
    struct Br {
      double from, to, pct;
    };
    int sec = 1;
    for (const Br& b : {Br{0, 4700000, 0}, Br{4700000, 7400000, 19}, Br{7400000, 17800000, 28},
                        Br{17800000, 999999999, 33}})
      fx.Insert("NM_DERAN", {{"COD_EMPR", I(e)},
                             {"COD_RANG", I(1)},
                             {"SEC_RANG", I(sec++)},
                             {"VAL_INIC", F(b.from)},
                             {"VAL_FINA", F(b.to)},
                             {"POR_RANG", F(b.pct)}});
    fx.Insert("NM_EPARD", {{"COD_EMPR", I(e)},
                           {"FEC_INIC", D(2025, 1, 1)},
                           {"VAL_TOPE", F(0)},
                           {"UVT_VALO", F(49799)}});
    fx.Insert("NM_EPARD", {{"COD_EMPR", I(e)},
                           {"FEC_INIC", D(2026, 1, 1)},
                           {"VAL_TOPE", F(0)},
                           {"UVT_VALO", F(52374)}});
  }

  void ParametersPeru() {
    const int e = 2;
    fx.Insert("NM_PARES", {{"COD_EMPR", I(e)},
                           {"COD_PARE", I(1)},
                           {"NOM_PARE", S("MENSUAL")},
                           {"DIA_TOMA", S("C")},
                           {"NUM_PERI", I(12)},
                           {"TIP_PAGO", S("M")},
                           {"DIA_PERI", I(30)}});
    fx.Insert(
        "NM_GPROT",
        {{"COD_EMPR", I(e)}, {"COD_GPRO", I(1)}, {"NOM_GPRO", S("EMPLEADOS")}, {"COD_PARE", I(1)}});
    Periods(e, 1, false);
    Concept(e, 1, "REMUNERACION BASICA", "REMBAS", "I");
    Concept(e, 2, "ASIGNACION FAMILIAR", "ASIFAM", "I");
    Concept(e, 10, "VACACIONES TRUNCAS", "VACTRU", "I");
    Concept(e, 11, "VACACIONES NO GOZADAS", "VACNOG", "I");
    Concept(e, 20, "GRATIFICACION TRUNCA", "GRATRU", "I");
    Concept(e, 21, "BONIFICACION EXTRAORDINARIA", "BONEXT", "I");
    Concept(e, 30, "CTS", "CTS", "I");
    Concept(e, 31, "CTS TRUNCA", "CTSTRU", "I");
    Concept(e, 40, "APORTE EPS", "EPS", "E");
    Concept(e, 41, "AFP APORTE OBLIGATORIO", "AFPOBL", "E");
    Concept(e, 43, "RENTA DE QUINTA CATEGORIA", "RTA5TA", "E",
            {{"COD_PROT", I(2)}, {"COD_RANG", I(2)}, {"DIA_CONT", I(47)}});
    Concept(e, 44, "ADELANTO DE REMUNERACION", "ADELAN", "E");
    Concept(e, 45, "AFP COMISION SOBRE FLUJO", "AFPCOM", "E", {{"COD_ACUM", I(41)}});
    Concept(e, 46, "AFP PRIMA DE SEGURO", "AFPSEG", "E", {{"COD_ACUM", I(41)}});
    Concept(e, 47, "DEVOLUCION DE RENTA DE QUINTA", "DEVRTA", "I");
    fx.Insert("NM_PARCO", {{"cod_empr", I(e)},
                           {"cod_pens", I(41)},
                           {"cod_salu", I(40)},
                           {"cod_rete", I(43)},
                           {"cod_vacd", I(10)},
                           {"cod_vacr", I(11)},
                           {"cod_pri1", I(20)},
                           {"cod_pri2", I(21)},
                           {"cod_cesa", I(30)},
                           {"cod_cesd", I(31)},
                           {"cod_intc", I(0)},
                           {"cod_suel", I(1)},
                           {"cod_con1", I(2)}});
    fx.Insert("NM_PADEF", {{"COD_EMPR", I(e)}, {"RLD_LEBA", S("N")}, {"RLD_DIAS", S("C")}});
    fx.Insert("NM_PARSS", {{"COD_EMPR", I(e)}, {"DIG_VERI", S("0")}});
    fx.Insert("NM_PLIPR", {{"COD_EMPR", I(e)},
                           {"DES_DIAS", S("N")},
                           {"USA_FECH", S("N")},
                           {"FEC_INI1", D(2026, 1, 1)},
                           {"FEC_FIN1", D(2026, 6, 30)},
                           {"FEC_INI2", D(2026, 7, 1)},
                           {"FEC_FIN2", D(2026, 12, 31)},
                           {"COD_MDEJ", S("RV")},
                           {"PRO_SSAU", I(20)},
                           {"AFE_ENDE", S("N")},
                           {"RET_CREA", S("N")},
                           {"COD_GPRO", I(1)}});
    fx.Insert("NM_PROLD", {{"COD_EMPR", I(e)}, {"COD_GPRO", I(1)}, {"COD_PREX", I(3)}});
    fx.Insert("NM_TPROT",
              {{"COD_EMPR", I(e)}, {"COD_PROT", I(2)}, {"NOM_PROT", S("BASE RENTA QUINTA")}});
    fx.Insert("NM_TPROT",
              {{"COD_EMPR", I(e)}, {"COD_PROT", I(3)}, {"NOM_PROT", S("GRATIFICACION TRUNCA")}});
    for (auto [prot, conc] : {std::pair{2, 1}, {2, 2}, {2, 44}, {3, 20}, {3, 21}})
      fx.Insert(
          "NM_PROTO",
          {{"COD_EMPR", I(e)}, {"COD_PROT", I(prot)}, {"COD_CONC", I(conc)}, {"POR_PROM", F(100)}});
    fx.Insert("NM_RANGO", {{"COD_EMPR", I(e)},
                           {"COD_RANG", I(2)},
                           {"NOM_RANG", S("RENTA DE QUINTA CATEGORIA")},
                           {"INC_LIMI", S("N")},
                           {"INC_LIMS", S("S")}});
    struct Br {
      double from, to, pct;
    };
    int sec = 1;
    const double uit = 5500;
    // The brackets are in tax units (UIT): the income-tax page looks them up with the taxable
    // income divided by the UIT.
    for (const Br& b :
         {Br{0, 5, 8}, Br{5, 20, 14}, Br{20, 35, 17}, Br{35, 45, 20}, Br{45, 999999, 30}})
      fx.Insert("NM_DERAN", {{"COD_EMPR", I(e)},
                             {"COD_RANG", I(2)},
                             {"SEC_RANG", I(sec++)},
                             {"VAL_INIC", F(b.from)},
                             {"VAL_FINA", F(b.to)},
                             {"POR_RANG", F(b.pct)}});
    fx.Insert("NM_EPARD", {{"COD_EMPR", I(e)},
                           {"FEC_INIC", D(2025, 1, 1)},
                           {"VAL_TOPE", F(0)},
                           {"UVT_VALO", F(5350)}});
    fx.Insert("NM_EPARD", {{"COD_EMPR", I(e)},
                           {"FEC_INIC", D(2026, 1, 1)},
                           {"VAL_TOPE", F(0)},
                           {"UVT_VALO", F(uit)}});
    struct Prov {
      int code;
      const char* name;
      const char* active;
      const char* pay;
      double pct;
    };
    for (const Prov& p : {Prov{1, "SEGURO SOCIAL DE SALUD", "A", "UNI", 9.0},
                          Prov{2, "APORTE DE CAPACITACION", "A", "UNI", 0.75},
                          Prov{3, "SEGURO SOCIAL - COBERTURA EPS", "A", "CCF", 6.75},
                          Prov{4, "CREDITO POR EPS", "A", "CCF", 2.25},
                          Prov{5, "APORTE EXTRAORDINARIO 2019", "I", "UNI", 1.0}}) {
      FixtureRow r{{"COD_EMPR", I(demo::kContributionsCompany)},
                   {"COD_PROV", I(p.code)},
                   {"NOM_PROV", S(p.name)},
                   {"IND_PROV", S(p.active)},
                   {"TIP_PROV", S("E")},
                   {"POR_PROV", F(p.pct)},
                   {"TIP_BENE", S("E")},
                   {"TIP_PAGO", S(p.pay)},
                   {"NIT_BENE", F(20131257750.0)},
                   {"POR_PROI", F(0)},
                   {"GRA_BASE", S("N")},
                   {"PRO_VALN", S("N")}};
      Audit(r);
      fx.Insert("NM_BEPRO", r);
    }
  }

  void Entities() {
    struct Ent {
      int e;
      const char* type;
      int code;
      const char* name;
      double nit, prim, topr, apor;
    };
    for (const Ent& x :
         {Ent{1, "AFC", 1, "FONDO DE CESANTIAS CORDILLERA", 860011153, 0, 0, 0},
          Ent{1, "AFC", 2, "FONDO DE CESANTIAS HORIZONTE DEL SUR", 800229739, 0, 0, 0},
          Ent{1, "EPS", 1, "EPS SALUD ANDINA", 805001157, 0, 0, 0},
          Ent{1, "AFP", 1, "PENSIONES DEL VALLE", 800224808, 0, 0, 16},
          Ent{1, "BAN", 1, "BANCO DE LA SABANA", 890300279, 0, 0, 0},
          Ent{1, "BAN", 2, "BANCO LITORAL", 860002964, 0, 0, 0},
          // A Peru fund's POR_APOR is the rate its settlement prints on the commission row: the
          // 1.55 % the run's commission is taken at.
          Ent{2, "AFP", 1, "AFP CONDOR", 20157036794.0, 1.37, 12234.44, 1.55},
          Ent{2, "AFP", 2, "AFP VICUNA", 20259880603.0, 1.37, 12234.44, 1.55},
          Ent{2, "BAN", 1, "BANCO MIRAFLORES", 20100047218.0, 0, 0, 0}}) {
      fx.Insert("NM_ENTID", {{"COD_EMPR", I(x.e)},
                             {"TIP_ENTI", S(x.type)},
                             {"COD_ENTI", I(x.code)},
                             {"COD_SUCU", I(0)},
                             {"NOM_ENTI", S(x.name)},
                             {"NIT_ENTI", F(x.nit)},
                             {"POR_PRIM", F(x.prim)},
                             {"VAL_TOPR", F(x.topr)},
                             {"POR_APOR", F(x.apor)}});
    }
    // A branch office of a bank: never read where COD_SUCU = 0 is asked for.
    fx.Insert("NM_ENTID", {{"COD_EMPR", I(1)},
                           {"TIP_ENTI", S("BAN")},
                           {"COD_ENTI", I(1)},
                           {"COD_SUCU", I(7)},
                           {"NOM_ENTI", S("BANCO DE LA SABANA - YUMBO")}});
    fx.Insert("GN_TERCE", {{"COD_EMPR", I(1)},
                           {"COD_TERC", F(860011153)},
                           {"NOM_TERC", S("FONDO DE CESANTIAS CORDILLERA")},
                           {"APE_TERC", S("")},
                           {"TIP_DOCU", S("N")}});
    fx.Insert("GN_TERCE", {{"COD_EMPR", I(1)},
                           {"COD_TERC", F(800229739)},
                           {"NOM_TERC", S("FONDO DE CESANTIAS HORIZONTE DEL SUR")},
                           {"APE_TERC", N()},
                           {"TIP_DOCU", S("N")}});
    fx.Insert("GN_TERCE", {{"COD_EMPR", I(1)},
                           {"COD_TERC", F(16789012)},
                           {"NOM_TERC", S("PEDRO")},
                           {"APE_TERC", S("")},
                           {"TIP_DOCU", S("C")}});
    struct Imp {
      int code;
      const char* name;
      double value;
    };
    for (const Imp& p :
         {Imp{1, "COMPUTADOR PORTATIL", 3500000}, Imp{2, "CASCO DE SEGURIDAD", 85000},
          Imp{3, "CARNET DE IDENTIFICACION", 15000}, Imp{4, "DOTACION DE VERANO", 120000}})
      fx.Insert("BI_PREND", {{"COD_EMPR", I(1)},
                             {"COD_PREN", F(p.code)},
                             {"NOM_PREN", S(p.name)},
                             {"VAL_PREN", F(p.value)}});
    fx.Insert("BI_PREND", {{"COD_EMPR", I(2)},
                           {"COD_PREN", F(1)},
                           {"NOM_PREN", S("TELEFONO MOVIL")},
                           {"VAL_PREN", F(1200)}});
  }

  // --- employees and contracts --------------------------------------------------------------

  // An employee-contract, written with designated initialisers: a value given to the wrong
  // member would silently change a salary or a date.
  struct Emp {
    int empr = 0;
    double code = 0;
    const char* nom = "";
    const char* ape = "";
    const char* doc = "C";
    const char* cont = "";
    const char* tipCont = "I";
    const char* tipCnfj = nullptr;
    int cenp = 1, ccos = 10, gpro = 1, nive = 100;
    double salary = 0, before = 0;
    const char* regime = "C";
    Variant ingr = N(), anti = N(), deja = N(), venc = N();
    const char* carg = "";
    const char* mdej = nullptr;
    const char* acti = "R";
    const char* esca = "RET";
    double fij1 = 0, fij2 = 0, fij3 = 0;
    const char* care = nullptr;
    const char* sust = "N";
    const char* obs = "";
  };

  void Employee(const Emp& x, bool withBasic = true) {
    if (withBasic)
      fx.Insert("BI_EMPLE", {{"COD_EMPR", I(x.empr)},
                             {"COD_EMPL", F(x.code)},
                             {"NOM_EMPL", S(x.nom)},
                             {"APE_EMPL", S(x.ape)},
                             {"TIP_DOCU", S(x.doc)}});
    fx.Insert("NM_CONTR",
              {{"COD_EMPR", I(x.empr)},     {"COD_EMPL", F(x.code)},
               {"NRO_CONT", S(x.cont)},     {"TIP_CONT", S(x.tipCont)},
               {"COD_CENP", I(x.cenp)},     {"COD_CCOS", I(x.ccos)},
               {"FOR_PAGO", S("T")},        {"COD_TNOM", I(1)},
               {"COD_GPRO", I(x.gpro)},     {"RMT_NIVE", I(x.nive)},
               {"SUE_BASI", F(x.salary)},   {"FEC_SUEL", D(2026, 1, 1)},
               {"SUE_ANTE", F(x.before)},   {"REG_CESA", S(x.regime)},
               {"FEC_INGR", x.ingr},        {"TIP_SALA", S("O")},
               {"FEC_VENC", x.venc},        {"COD_CARG", S(x.carg)},
               {"FEC_DEJA", x.deja},        {"COD_MDEJ", x.mdej ? S(x.mdej) : N()},
               {"COD_ARBO", I(1)},          {"IDE_ARBO", S("AR")},
               {"COD_NIV1", I(1)},          {"COD_NIV2", I(x.nive == 100 ? 10 : 20)},
               {"FEC_CESA", D(2026, 1, 1)}, {"IND_ACTI", S(x.acti)},
               {"FEC_ANTI", x.anti},        {"COD_ESCA", S(x.esca)},
               {"CON_FIJ1", F(x.fij1)},     {"CON_FIJ2", F(x.fij2)},
               {"CON_FIJ3", F(x.fij3)},     {"COD_CARE", x.care ? S(x.care) : N()},
               {"FEC_REVI", D(2026, 3, 1)}, {"TIP_CNFJ", x.tipCnfj ? S(x.tipCnfj) : N()},
               {"SUS_PATR", S(x.sust)},     {"OBS_ERV2", S(x.obs)},
               {"FOL_CONT", S("")},         {"VAL_COMP", F(0)}});
  }

  // One payroll movement of the current run (NM_PRENO) or the history (NM_ACUMU). VAL_ACUM is
  // the amount paid; VAL_TOTA is the base the payroll computed it on (the monthly pay behind a
  // vacation, bonus or severance payment, the contribution base of a health or pension
  // deduction), which is what the settlement bases read.
  struct Mv {
    const char* table = "NM_PRENO";
    int empr = 0;
    double empl = 0;
    const char* cont = "";
    int conc = 0;
    const char* nomi = "D";
    Variant acum = N(), inic = N(), fina = N();
    double can = 1, val = 0;
    std::optional<double> base = std::nullopt;  // none: the amount itself
    double dias = 0;
    const char* ind8 = nullptr;
    const char* obs = nullptr;
  };
  void Mov(const Mv& m) {
    fx.Insert(m.table, {{"COD_EMPR", I(m.empr)},
                        {"COD_EMPL", F(m.empl)},
                        {"NRO_CONT", S(m.cont)},
                        {"COD_CONC", I(m.conc)},
                        {"TIP_NOMI", S(m.nomi)},
                        {"FEC_ACUM", m.acum},
                        {"FEC_INIC", m.inic},
                        {"FEC_FINA", m.fina},
                        {"CAN_ACUM", F(m.can)},
                        {"VAL_ACUM", F(m.val)},
                        {"VAL_TOTA", F(m.base.value_or(m.val))},
                        {"NUM_DIAS", F(m.dias)},
                        {"IND_PRO8", m.ind8 ? S(m.ind8) : N()},
                        {"COD_CCOS", I(10)},
                        {"OBS_ERVA", m.obs ? S(m.obs) : N()}});
  }

  // Regular monthly payroll history of 2026 up to October (semimonthly for calendar 'A').
  void History(int e, double empl, const char* cont, double salary, bool aid, bool semimonthly,
               int firstMonth = 1, int lastMonth = 10, int year = 2026, bool peru = false) {
    for (int m = firstMonth; m <= lastMonth; ++m) {
      int last = LastDay(year, m);
      auto pay = [&](int from, int to, double share) {
        Variant acum = D(year, m, to), inic = D(year, m, from), fina = D(year, m, to);
        double days = semimonthly ? 15 : 30;
        double s = Round2(salary * share);
        auto mov = [&](int conc, double can, double val, double base, double dias) {
          Mov({.table = "NM_ACUMU",
               .empr = e,
               .empl = empl,
               .cont = cont,
               .conc = conc,
               .nomi = "N",
               .acum = acum,
               .inic = inic,
               .fina = fina,
               .can = can,
               .val = val,
               .base = base,
               .dias = dias});
        };
        mov(1, days, s, s, days);
        if (aid) mov(2, days, Round2(kTransportAid * share), Round2(kTransportAid * share), days);
        if (peru) {
          mov(41, 10, Round2(s * 0.10), s, 0);
          mov(45, 1.55, Round2(s * 0.0155), s, 0);
          mov(46, 1.37, Round2(s * 0.0137), s, 0);
        } else {
          mov(40, 4, Round(s * 0.04), s, 0);
          mov(41, 4, Round(s * 0.04), s, 0);
        }
      };
      if (semimonthly) {
        pay(1, 15, 0.5);
        pay(16, last, 0.5);
      } else {
        pay(1, last, 1.0);
      }
      // The bonus of the first half, paid with June's payroll on the monthly pay of the half.
      if (m == 6 && !peru) {
        const double monthly = salary + (aid ? kTransportAid : 0);
        Mov({.table = "NM_ACUMU",
             .empr = e,
             .empl = empl,
             .cont = cont,
             .conc = 20,
             .nomi = "P",
             .acum = D(year, 6, 30),
             .inic = D(year, 1, 1),
             .fina = D(year, 6, 30),
             .can = 180,
             .val = Round(monthly / 2),
             .base = monthly,
             .dias = 180});
      }
    }
  }

  void Colombia() {
    const int e = 1;
    const Variant pay = D(2026, 11, 30);
    const Emp e1{.empr = e,
                 .code = 1010123456,
                 .nom = "CARLOS ANDRES",
                 .ape = "RAMIREZ GOMEZ",
                 .cont = "C-001",
                 .cenp = 1,
                 .ccos = 10,
                 .gpro = 1,
                 .nive = 100,
                 .salary = 3200000,
                 .before = 3000000,
                 .ingr = D(2022, 3, 1),
                 .anti = D(2022, 3, 1),
                 .deja = pay,
                 .carg = "ANA01",
                 .mdej = "RV",
                 .fij1 = 150000,
                 .care = "CR-ANA",
                 .obs = "RUTA 12"};
    const Emp e2{.empr = e,
                 .code = 52345678,
                 .nom = "LUZ MARINA",
                 .ape = "OSPINA VELEZ",
                 .cont = "C-002",
                 .tipCont = "F",
                 .tipCnfj = "F",
                 .cenp = 2,
                 .ccos = 20,
                 .gpro = 2,
                 .nive = 200,
                 .salary = 1750000,
                 .before = 1600000,
                 .regime = "T",
                 .ingr = D(2019, 8, 16),
                 .anti = D(2015, 2, 1),
                 .deja = pay,
                 .venc = D(2027, 8, 15),
                 .carg = "OPE02",
                 .mdej = "TC",
                 .sust = "S",
                 .obs = "RUTA 3"};
    const Emp e3old{.empr = e,
                    .code = 79876543,
                    .nom = "JORGE ELIECER",
                    .ape = "PATIÑO RUIZ",
                    .cont = "C-003",
                    .tipCont = "F",
                    .tipCnfj = "L",
                    .cenp = 1,
                    .ccos = 20,
                    .gpro = 1,
                    .nive = 200,
                    .salary = 5200000,
                    .before = 5000000,
                    .ingr = D(2021, 1, 12),
                    .anti = D(2021, 1, 12),
                    .deja = D(2024, 6, 30),
                    .venc = D(2024, 6, 30),
                    .carg = "JEF03",
                    .mdej = "TC"};
    const Emp e3{.empr = e,
                 .code = 79876543,
                 .nom = "JORGE ELIECER",
                 .ape = "PATIÑO RUIZ",
                 .cont = "C-004",
                 .cenp = 1,
                 .ccos = 20,
                 .gpro = 1,
                 .nive = 200,
                 .salary = 5800000,
                 .before = 5200000,
                 .ingr = D(2024, 7, 1),
                 .anti = D(2024, 7, 1),
                 .deja = pay,
                 .carg = "JEF03",
                 .mdej = "MA",
                 .fij2 = 350000,
                 .fij3 = 400000,
                 .care = "CR-OPE",
                 .obs = "RUTA 7"};
    const Emp e4{.empr = e,
                 .code = 1023456789,
                 .nom = "ANA SOFIA",
                 .ape = "MEJIA TORRES",
                 .cont = "C-005",
                 .cenp = 1,
                 .ccos = 10,
                 .gpro = 1,
                 .nive = 100,
                 .salary = 8900000,
                 .before = 8200000,
                 .ingr = D(2020, 10, 5),
                 .anti = D(2020, 10, 5),
                 .carg = "DIR05",
                 .acti = "A",
                 .esca = "ACT"};
    const Emp e5{.empr = e,
                 .code = 1098765432,
                 .nom = "MARIA DE LOS ANGELES DEL PILAR",
                 .ape = "CASTAÑEDA DE LA ROSA",
                 .doc = "T",
                 .cont = "C-006",
                 .tipCont = "S",
                 .cenp = 2,
                 .ccos = 20,
                 .gpro = 1,
                 .nive = 200,
                 .salary = 1300000,
                 .before = 1300000,
                 .ingr = D(2025, 8, 1),
                 .anti = D(2025, 8, 1),
                 .deja = pay,
                 .venc = D(2027, 1, 31),
                 .carg = "AUX04",
                 .mdej = "TC"};
    // Still active: partial severance withdrawals in April and September 2026.
    const Emp e7{.empr = e,
                 .code = 1030567890,
                 .nom = "DIANA PATRICIA",
                 .ape = "SALAZAR RINCON",
                 .cont = "C-007",
                 .cenp = 1,
                 .ccos = 30,
                 .gpro = 1,
                 .nive = 100,
                 .salary = 3000000,
                 .before = 2800000,
                 .ingr = D(2023, 2, 1),
                 .anti = D(2023, 2, 1),
                 .carg = "ANA01",
                 .acti = "A",
                 .esca = "ACT"};
    // Leaves on 2026-09-30 by the assignment of the contract to the sister company TEXTILES DEL
    // CAUCA LTDA.: the settlement lists the obligations the assignee takes over.
    const Emp e8{.empr = e,
                 .code = 1045678123,
                 .nom = "JULIAN ANDRES",
                 .ape = "BETANCUR LOPEZ",
                 .cont = "C-008",
                 .cenp = 1,
                 .ccos = 10,
                 .gpro = 1,
                 .nive = 100,
                 .salary = 4000000,
                 .before = 3600000,
                 .ingr = D(2024, 2, 1),
                 .anti = D(2024, 2, 1),
                 .deja = D(2026, 9, 30),
                 .carg = "ANA01",
                 .mdej = "MA",
                 .obs = "RUTA 5"};
    Employee(e1);
    Employee(e2);
    Employee(e3old);
    Employee(e3, false);
    Employee(e4);
    Employee(e5);
    Employee(e7);
    Employee(e8);
    fx.Insert("NM_SUSPG", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(e2.code)},
                           {"NRO_CONT", S("C-002")},
                           {"COD_EMDE", I(3)},
                           {"FEC_SUST", D(2019, 8, 16)}});

    History(e, e1.code, "C-001", e1.salary, false, false);
    History(e, e2.code, "C-002", e2.salary, true, true);
    History(e, e3.code, "C-004", e3.salary, false, false);
    History(e, e4.code, "C-005", e4.salary, false, false);
    History(e, e5.code, "C-006", e5.salary, true, false);
    History(e, e7.code, "C-007", e7.salary, false, false);
    History(e, e8.code, "C-008", e8.salary, false, false, 1, 8);
    // C-007's partial withdrawals, paid by the severance payroll (TIP_NOMI 'C') on the dates of
    // their register rows 12 and 13.
    for (auto [fecha, hasta, valor] : {std::tuple{D(2026, 4, 15), D(2026, 3, 31), 300000.0},
                                       std::tuple{D(2026, 9, 15), D(2026, 8, 31), 500000.0}})
      Mov({.table = "NM_ACUMU",
           .empr = e,
           .empl = e7.code,
           .cont = "C-007",
           .conc = 30,
           .nomi = "C",
           .acum = fecha,
           .inic = D(2026, 1, 1),
           .fina = hasta,
           .val = valor,
           .base = e7.salary});
    History(e, e3.code, "C-003", e3old.salary, false, false, 1, 5, 2024);
    // The first half of November for the semimonthly calendar is already closed.
    for (auto [conc, val] : {std::pair{1, 875000.0}, {2, 100000.0}})
      Mov({.table = "NM_ACUMU",
           .empr = e,
           .empl = e2.code,
           .cont = "C-002",
           .conc = conc,
           .nomi = "N",
           .acum = D(2026, 11, 15),
           .inic = D(2026, 11, 1),
           .fina = D(2026, 11, 15),
           .can = 15,
           .val = val,
           .dias = 15});
    // The earlier contract's settlement, and a reliquidation of it.
    const Variant old = D(2024, 6, 30);
    auto oldMov = [&](int conc, Variant acum, Variant inic, double can, double val, double base,
                      const char* obs = nullptr) {
      Mov({.table = "NM_ACUMU",
           .empr = e,
           .empl = e3.code,
           .cont = "C-003",
           .conc = conc,
           .acum = acum,
           .inic = inic,
           .fina = old,
           .can = can,
           .val = val,
           .base = base,
           .dias = can,
           .obs = obs});
    };
    oldMov(1, old, D(2024, 6, 1), 30, 5200000, 5200000);
    oldMov(31, old, D(2024, 1, 1), 180, 2600000, 5200000);
    oldMov(32, old, D(2024, 1, 1), 180, 156000, 2600000);
    oldMov(10, D(2024, 7, 15), D(2023, 1, 12), 7.5, 64000, 5200000,
           "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE VACACIONES");

    // The definitive-settlement runs: 2026-11-30, and C-008's assignment on 2026-09-30 (a run of
    // its own month, so that the November runs print as before). The figures follow the
    // rules a payroll office applies (amounts rounded to the peso):
    //   monthly pay   = salary + transport aid (for salaries up to two minimum wages)
    //   vacation      = pending days x (salary + variable average) / 30
    //   bonus         = days of the half x (monthly pay + variable average) / 360
    //   severance     = days x (monthly pay + variable average) / 360, less what was paid
    //                   before (partial withdrawals; the traditional regime 'T' counts the whole
    //                   service, the other regime the year)
    //   interest      = 12% a year on the severance of the year, for its days
    //   health, pension 4% each of the month's contribution base
    // The severance and interest paid here are what the register (NM_CESAN) says to pay.
    struct Leaving {
      const Emp* emp;
      double salDays, salary;        // days and salary of the run (a half month for C-002)
      double aid;                    // transport aid of the run
      double vacDays, vac, vacBase;  // pending vacation days, amount, base
      Variant vacFrom;               // start of the oldest pending vacation period
      double bonusDays, bonus, bonusBase;
      double sevDays, sev, sevBase;  // severance to pay and its base
      double intr, intrBase;         // interest to pay and the severance it is computed on
      double ibc;                    // contribution base of health and pension
      int month = 11;                // the run's month of 2026; paid on its last day
    };
    const Leaving run[] = {
        // C-001: 3,200,000 a month, no aid. 6 unpaid days (May) leave 324 severance days:
        // 3,200,000 x 324 / 360 = 2,880,000, less the 400,000 withdrawn in July = 2,480,000;
        // interest 2,880,000 x 324 x 12% / 360 = 311,040. Vacation 15 + 7.5 + 11 (264 days of
        // the running period) = 33.5 days x 3,200,000 / 30 = 3,573,333. Bonus 150 days:
        // 3,200,000 x 150 / 360 = 1,333,333.
        {&e1, 30, 3200000, 0, 33.5, 3573333, 3200000, D(2024, 3, 1), 150, 1333333, 3200000, 324,
         2480000, 3200000, 311040, 2880000, 3200000},
        // C-002: 1,750,000 a month + aid 200,000 + night surcharge 58,333 (variable). Second
        // half of November: 875,000 and 100,000. Vacation 17.5 x 1,808,333 / 30 = 1,054,861.
        // Bonus 150 x 2,008,333 / 360 = 836,805. Severance (regime 'T', from the substituted
        // employer's 2015-02-01): 4,260 days less 6 suspended = 4,254 x 2,008,333 / 360 =
        // 23,731,802, less the 1,200,000 withdrawn in 2023 = 22,531,802. Interest on the
        // severance of 2026, 324 days: 2,008,333 x 324 / 360 = 1,807,500 x 324 x 12% / 360 =
        // 195,210. Contributions on 875,000 + 58,333 = 933,333.
        {&e2, 15, 875000, 100000, 17.5, 1054861, 1808333, D(2025, 8, 16), 150, 836805, 2008333,
         4254, 22531802, 2008333, 195210, 1807500, 933333},
        // C-004: 5,800,000 a month. Vacation 15 + 6.25 = 21.25 x 5,800,000 / 30 = 4,108,333.
        // Bonus 150 x 5,800,000 / 360 = 2,416,667. Severance 330 x 5,800,000 / 360 =
        // 5,316,667; interest 5,316,667 x 330 x 12% / 360 = 584,833.
        {&e3, 30, 5800000, 0, 21.25, 4108333, 5800000, D(2025, 7, 1), 150, 2416667, 5800000, 330,
         5316667, 5800000, 584833, 5316667, 5800000},
        // C-006: 1,300,000 a month + aid 200,000. Vacation 120 days since 2026-08-01 = 5 days x
        // 1,300,000 / 30 = 216,667. Bonus 150 x 1,500,000 / 360 = 625,000. Severance 330 x
        // 1,500,000 / 360 = 1,375,000; interest 1,375,000 x 330 x 12% / 360 = 151,250.
        {&e5, 30, 1300000, 200000, 5, 216667, 1300000, D(2026, 8, 1), 150, 625000, 1500000, 330,
         1375000, 1500000, 151250, 1375000, 1300000},
        // C-008, September 2026: 4,000,000 a month, no aid (over two minimum wages). Vacation:
        // the period of 2025-02-01 not taken, 15 days, and 240 days of the running period =
        // 10 days; 25 x 4,000,000 / 30 = 3,333,333. Bonus July to September, 90 days: 4,000,000
        // x 90 / 360 = 1,000,000. Severance 270 days: 4,000,000 x 270 / 360 = 3,000,000;
        // interest 3,000,000 x 270 x 12% / 360 = 270,000.
        {&e8, 30, 4000000, 0, 25, 3333333, 4000000, D(2025, 2, 1), 90, 1000000, 4000000, 270,
         3000000, 4000000, 270000, 3000000, 4000000, 9},
    };
    for (const Leaving& l : run) {
      const Emp& x = *l.emp;
      const Variant paid = D(2026, l.month, LastDay(2026, l.month));
      auto mov = [&](int conc, Variant inic, double can, double val, double base, double dias) {
        Mov({.empr = e,
             .empl = x.code,
             .cont = x.cont,
             .conc = conc,
             .acum = paid,
             .inic = inic,
             .fina = paid,
             .can = can,
             .val = val,
             .base = base,
             .dias = dias});
      };
      const Variant half = D(2026, l.month, l.salDays == 15 ? 16 : 1);
      mov(1, half, l.salDays, l.salary, x.salary, l.salDays);
      if (l.aid > 0) mov(2, half, l.salDays, l.aid, kTransportAid, l.salDays);
      mov(10, l.vacFrom, l.vacDays, l.vac, l.vacBase, l.vacDays);
      mov(20, D(2026, 7, 1), l.bonusDays, l.bonus, l.bonusBase, l.bonusDays);
      mov(31, D(2026, 1, 1), l.sevDays, l.sev, l.sevBase, l.sevDays);
      mov(32, D(2026, 1, 1), 12, l.intr, l.intrBase, l.sevDays);
      mov(40, half, 4, Round(l.ibc * 0.04), l.ibc, 0);
      mov(41, half, 4, Round(l.ibc * 0.04), l.ibc, 0);
      if (x.fij1 > 0) mov(51, D(2026, l.month, 1), 1, x.fij1, x.fij1, 0);
    }
    static_assert(2 * kMinimumWage < 3200000 && 2 * kMinimumWage > 1750000);
    // Extras of single employees.
    auto extra = [&](const Emp& x, int conc, Variant inic, Variant fina, double can, double val,
                     const char* ind8) {
      Mov({.empr = e,
           .empl = x.code,
           .cont = x.cont,
           .conc = conc,
           .acum = pay,
           .inic = inic,
           .fina = fina,
           .can = can,
           .val = val,
           .ind8 = ind8});
    };
    extra(e1, 44, D(2026, 11, 1), pay, 1, 500000, nullptr);  // the rest of a company loan
    // Overtime already paid in the regular payroll (IND_PRO8 'S'): not the settlement's.
    extra(e1, 3, D(2026, 11, 1), pay, 6, 120000, "S");
    extra(e2, 1007, D(2026, 11, 23), D(2026, 11, 25), 8, 58333, "N");
    extra(e3, 43, D(2026, 11, 1), pay, 1, 412000, nullptr);  // withholding
    // Solidarity pension fund: 1% of a base of four minimum wages or more.
    Mov({.empr = e,
         .empl = e3.code,
         .cont = "C-004",
         .conc = 42,
         .acum = pay,
         .inic = D(2026, 11, 1),
         .fina = pay,
         .can = 1,
         .val = 58000,
         .base = 5800000});
    // The indemnity was settled in an earlier, already closed definitive run of the same date:
    // it comes from the history.
    Mov({.table = "NM_ACUMU",
         .empr = e,
         .empl = e3.code,
         .cont = "C-004",
         .conc = 33,
         .acum = pay,
         .inic = D(2024, 7, 1),
         .fina = pay,
         .can = 30,
         .val = 5800000,
         .dias = 30});
    // The active employee's regular November payroll.
    Mov({.empr = e,
         .empl = e4.code,
         .cont = "C-005",
         .conc = 1,
         .nomi = "N",
         .acum = pay,
         .inic = D(2026, 11, 1),
         .fina = pay,
         .can = 30,
         .val = e4.salary,
         .dias = 30});
    Mov({.empr = e,
         .empl = e4.code,
         .cont = "C-005",
         .conc = 40,
         .nomi = "N",
         .acum = pay,
         .inic = D(2026, 11, 1),
         .fina = pay,
         .can = 4,
         .val = Round(e4.salary * 0.04),
         .base = e4.salary});
    // A reliquidation of C-002, paid 2026-12-15: the raise to 1,800,000 agreed in December for
    // the whole year (50,000 more a month). Differences on the new bases:
    //   vacation 17.5 x 50,000 / 30 = 29,167 (base 1,800,000 + 58,333 = 1,858,333)
    //   bonus 150 x 50,000 / 360 = 20,833 (base 2,058,333)
    //   severance 4,254 x 2,058,333 / 360 = 24,322,635, less 23,731,802 = 590,833
    //   interest 2,058,333 x 324 / 360 = 1,852,500 x 324 x 12% / 360 = 200,070, less 195,210 =
    //   4,860
    const Variant reli = D(2026, 12, 15);
    auto reliMov = [&](int conc, Variant inic, double can, double val, double base,
                       const char* obs) {
      Mov({.table = "NM_ACUMU",
           .empr = e,
           .empl = e2.code,
           .cont = "C-002",
           .conc = conc,
           .acum = reli,
           .inic = inic,
           .fina = pay,
           .can = can,
           .val = val,
           .base = base,
           .dias = can,
           .obs = obs});
    };
    reliMov(10, D(2025, 8, 16), 17.5, 29167, 1858333,
            "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE VACACIONES");
    reliMov(20, D(2026, 7, 1), 150, 20833, 2058333,
            "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE PRIMA");
    reliMov(31, D(2015, 2, 1), 4254, 590833, 2058333,
            "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE CESANTIAS");
    reliMov(32, D(2026, 1, 1), 324, 4860, 1852500,
            "RELIQUIDACION DEFINITIVA 01 - AJUSTE DE INTERESES");

    // Frozen severance of the third employee, paid in instalments.
    fx.Insert("NM_NOVED", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(e3.code)},
                           {"NRO_CONT", S("C-004")},
                           {"COD_CONC", I(34)},
                           {"FEC_REAL", D(2024, 7, 1)},
                           {"FEC_PAGO", pay},
                           {"VAL_CUOT", F(4500000)},
                           {"CAN_NOVE", F(1)},
                           {"VAL_TOTA", F(4500000)},
                           {"OBS_ERVA", S("CESANTIAS CONGELADAS CONTRATO ANTERIOR")}});
    fx.Insert("NM_NOVED", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(e4.code)},
                           {"NRO_CONT", S("C-005")},
                           {"COD_CONC", I(44)},
                           {"FEC_REAL", D(2026, 2, 1)},
                           {"FEC_PAGO", pay},
                           {"VAL_CUOT", F(300000)},
                           {"CAN_NOVE", F(1)},
                           {"VAL_TOTA", F(3600000)},
                           {"OBS_ERVA", S("CUOTA PRESTAMO")}});

    // Bases stored by the payroll per concept of the run: what each concept adds to the vacation
    // base ('V': salary and variable pay) and to the bonus base ('P': the aid as well).
    struct Base {
      const Emp* emp;
      int conc;
      double v, p;
      Variant liqu = N();  // the row's period end as the movement list gives it; none: pay
    };
    for (const Base& b :
         {Base{&e1, 1, 3200000, 3200000}, Base{&e2, 1, 1750000, 1750000}, Base{&e2, 2, 0, 200000},
          Base{&e2, 1007, 58333, 58333}, Base{&e3, 1, 5800000, 5800000}, Base{&e3, 33, 0, 0},
          Base{&e5, 1, 1300000, 1300000}, Base{&e5, 2, 0, 200000},
          Base{&e8, 1, 4000000, 4000000, D(2026, 9, 30)}})
      for (auto [proc, value] : {std::pair{"V", b.v}, {"P", b.p}})
        fx.Insert("NM_BASES", {{"COD_EMPR", I(e)},
                               {"COD_EMPL", F(b.emp->code)},
                               {"NRO_CONT", S(b.emp->cont)},
                               // the row's own period end, as the movement list gives it
                               {"FEC_LIQU", b.conc == 1007    ? D(2026, 11, 25)
                                            : b.liqu.IsNull() ? pay
                                                              : b.liqu},
                               {"COD_CONC", I(b.conc)},
                               {"PRO_CESO", S(proc)},
                               {"VAL_BASE", F(value)}});

    // Severance register. Each row: the severance caused (val_cesa) and its interest (val_inte),
    // what is paid with the row (val_pces, val_pint) and what is left (val_sces, val_sint).
    struct Ces {
      int rmt;
      const Emp* emp;
      const char* tip;
      const char* regi;
      Variant desd, hast, cesa;
      double trab, notr, base, cesaV, inte, pces, pint, sces, sint;
      int enti;
      const char* reso;
      const char* autoNro;
      double sueldo = 0;  // the salary the row was settled on; 0: the contract's salary
      Variant fReso = D(2026, 7, 8), fAuto = D(2026, 7, 10);
    };
    const Ces rows[] = {
        // C-001, 2025, on the salary of 2025 (3,000,000): 3,000,000 x 360 / 360, consigned to the
        // fund by 14 February; interest 3,000,000 x 12% paid to the employee.
        {1,   &e1, "C",     "C",     D(2025, 1, 1), D(2025, 12, 31), D(2026, 2, 14),
         360, 0,   3000000, 3000000, 360000,        3000000,         360000,
         0,   0,   1,       nullptr, nullptr,       3000000},
        // C-001, first half of 2026 (174 days): 3,200,000 x 174 / 360 = 1,546,667, interest
        // 1,546,667 x 174 x 12% / 360 = 89,707; 400,000 withdrawn for housing.
        {2, &e1, "P", "C", D(2026, 1, 1), D(2026, 6, 30), D(2026, 7, 15), 174, 6, 3200000, 1546667,
         89707, 400000, 0, 1146667, 89707, 1, "R-0456", "MT-2026-77"},
        {3, &e1, "D", "C", D(2026, 1, 1), D(2026, 11, 30), D(2026, 11, 30), 324, 6, 3200000,
         2880000, 311040, 2480000, 311040, 0, 0, 1, nullptr, nullptr},
        // C-002 (regime 'T'), a withdrawal in 2023 on 3,180 days x 1,360,000 / 360: the salary
        // of 2023, 1,200,000, and its transport aid 160,000.
        {4,
         &e2,
         "P",
         "T",
         D(2015, 2, 1),
         D(2023, 11, 30),
         D(2023, 12, 20),
         3180,
         0,
         1360000,
         12013333,
         0,
         1200000,
         0,
         10813333,
         0,
         2,
         "R-0112",
         "MT-2023-15",
         1200000,
         D(2023, 12, 5),
         D(2023, 12, 7)},
        {5, &e2, "D", "T", D(2015, 2, 1), D(2026, 11, 30), D(2026, 11, 30), 4254, 6, 2008333,
         23731802, 195210, 22531802, 195210, 0, 0, 2, nullptr, nullptr},
        // C-003, then C-004 until the raise of 2026: on 5,200,000.
        {6,   &e3, "D",     "C",     D(2024, 1, 1), D(2024, 6, 30), D(2024, 6, 30),
         180, 0,   5200000, 2600000, 156000,        2600000,        156000,
         0,   0,   1,       nullptr, nullptr,       5200000},
        {7,   &e3, "C",     "C",     D(2024, 7, 1), D(2024, 12, 31), D(2025, 2, 14),
         180, 0,   5200000, 2600000, 156000,        2600000,         156000,
         0,   0,   1,       nullptr, nullptr,       5200000},
        {8,   &e3, "C",     "C",     D(2025, 1, 1), D(2025, 12, 31), D(2026, 2, 14),
         360, 0,   5200000, 5200000, 624000,        5200000,         624000,
         0,   0,   1,       nullptr, nullptr,       5200000},
        {9, &e3, "D", "C", D(2026, 1, 1), D(2026, 11, 30), D(2026, 11, 30), 330, 0, 5800000,
         5316667, 584833, 5316667, 584833, 0, 0, 1, nullptr, nullptr},
        {10, &e5, "D", "C", D(2026, 1, 1), D(2026, 11, 30), D(2026, 11, 30), 330, 0, 1500000,
         1375000, 151250, 1375000, 151250, 0, 0, 2, nullptr, nullptr},
        // the reliquidation of C-002, paid 2026-12-15, on the new salary 1,800,000: the new
        // totals, and the differences paid
        {11,   &e2, "R",     "T",      D(2015, 2, 1), D(2026, 11, 30), D(2026, 12, 15),
         4254, 6,   2058333, 24322635, 200070,        590833,          4860,
         0,    0,   2,       nullptr,  nullptr,       1800000},
        // C-007 (regime 'C', 3,000,000 a month), partial withdrawals of the severance of 2026:
        // first quarter, 90 days: 3,000,000 x 90 / 360 = 750,000 caused, interest 750,000 x 90 x
        // 12% / 360 = 22,500; 300,000 withdrawn, 450,000 left.
        {12,           &e7,   "P",     "C",      D(2026, 1, 1), D(2026, 3, 31), D(2026, 4, 15),
         90,           0,     3000000, 750000,   22500,         300000,         0,
         450000,       22500, 1,       "R-0311", "MT-2026-31",  3000000,        D(2026, 4, 6),
         D(2026, 4, 8)},
        // January to August, 240 days: 3,000,000 x 240 / 360 = 2,000,000 caused, interest
        // 2,000,000 x 240 x 12% / 360 = 160,000; 500,000 withdrawn; left 2,000,000 - the
        // 300,000 of April - 500,000 = 1,200,000.
        {13,           &e7,    "P",     "C",      D(2026, 1, 1), D(2026, 8, 31), D(2026, 9, 15),
         240,          0,      3000000, 2000000,  160000,        500000,         0,
         1200000,      160000, 1,       "R-0874", "MT-2026-88",  3000000,        D(2026, 9, 7),
         D(2026, 9, 9)},
        // C-008 (regime 'C'), each year on its own salary, consigned to the fund by 14 February:
        // 2024 from 1 February, 330 days x 3,300,000 / 360 = 3,025,000, interest 3,025,000 x 330
        // x 12% / 360 = 332,750; 2025, 360 days on 3,600,000, interest 432,000. Then the
        // assignment of 2026-09-30, 270 days on 4,000,000: 3,000,000 and 270,000.
        {14,  &e8, "C",     "C",     D(2024, 2, 1), D(2024, 12, 31), D(2025, 2, 14),
         330, 0,   3300000, 3025000, 332750,        3025000,         332750,
         0,   0,   2,       nullptr, nullptr,       3300000},
        {15,  &e8, "C",     "C",     D(2025, 1, 1), D(2025, 12, 31), D(2026, 2, 14),
         360, 0,   3600000, 3600000, 432000,        3600000,         432000,
         0,   0,   2,       nullptr, nullptr,       3600000},
        {16, &e8, "D", "C", D(2026, 1, 1), D(2026, 9, 30), D(2026, 9, 30), 270, 0, 4000000, 3000000,
         270000, 3000000, 270000, 0, 0, 2, nullptr, nullptr},
    };
    for (const Ces& c : rows) {
      FixtureRow r{{"cod_empr", I(e)},
                   {"rmt_cesa", I(c.rmt)},
                   {"cod_empl", F(c.emp->code)},
                   {"nro_cont", S(c.rmt == 6 ? "C-003" : c.emp->cont)},
                   {"sec_empl", I(1)},
                   {"per_liqu", I(1)},
                   {"nro_reso", c.reso ? S(c.reso) : N()},
                   {"fec_reso", c.reso ? c.fReso : N()},
                   {"fec_desd", c.desd},
                   {"fec_hast", c.hast},
                   {"dia_trab", F(c.trab)},
                   {"dia_notr", F(c.notr)},
                   {"fec_cesa", c.cesa},
                   {"fec_inte", c.cesa},
                   {"sue_basi", F(c.sueldo > 0 ? c.sueldo : c.emp->salary)},
                   {"sal_vari", F(c.base - (c.sueldo > 0 ? c.sueldo : c.emp->salary))},
                   {"bas_liqu", F(c.base)},
                   {"val_cesa", F(c.cesaV)},
                   {"val_inte", F(c.inte)},
                   {"por_inte", F(12)},
                   {"val_pces", F(c.pces)},
                   {"val_pint", F(c.pint)},
                   {"val_cuot", F(0)},
                   {"val_tota", F(c.pces + c.pint)},
                   {"val_paga", F(c.pces + c.pint)},
                   {"val_sces", F(c.sces)},
                   {"val_sint", F(c.sint)},
                   {"val_sald", F(c.sces + c.sint)},
                   {"tip_cesa", S(c.tip)},
                   {"tip_regi", S(c.regi)},
                   {"nro_auto", c.autoNro ? S(c.autoNro) : N()},
                   {"fec_auto", c.autoNro ? c.fAuto : N()},
                   {"cod_mces", S("R")},
                   {"cod_enti", I(c.enti)},
                   {"cod_sucu", I(0)},
                   {"num_cheq", N()},
                   {"cod_terc", F(c.enti == 1 ? 860011153 : 800229739)}};
      Audit(r);
      fx.Insert("NM_CESAN", r);
    }

    // Vacation book: the periods, the days accrued and taken, and what the settlement pays.
    struct Vac {
      int rmt;
      const Emp* emp;
      Variant cau1, cau2;
      double acum, tomt;
      double ult, vari, dine;
      const char* aut;
      Variant fpago;
    };
    const Vac vacs[] = {
        {1, &e1, D(2023, 3, 1), D(2024, 2, 29), 15, 15, 3000000, 0, 0, "DISFRU", D(2024, 6, 28)},
        {2, &e1, D(2024, 3, 1), D(2025, 2, 28), 15, 0, 3200000, 0, 1600000, "LIQDEF", pay},
        {3, &e1, D(2025, 3, 1), D(2026, 2, 28), 15, 7.5, 3200000, 0, 800000, "LIQDEF", pay},
        {4, &e1, D(2026, 3, 1), D(2026, 11, 30), 11, 0, 3200000, 0, 1173333, "LIQDEF", pay},
        {5, &e2, D(2025, 8, 16), D(2026, 11, 30), 17.5, 0, 1750000, 58333, 1054861, "LIQDEF", pay},
        {6, &e2, D(2025, 8, 16), D(2026, 11, 30), 17.5, 0, 1800000, 58333, 29167, "RELVAC", reli},
        {7, &e3, D(2025, 7, 1), D(2026, 6, 30), 15, 0, 5800000, 0, 2900000, "LIQDEF", pay},
        {8, &e3, D(2026, 7, 1), D(2026, 11, 30), 6.25, 0, 5800000, 0, 1208333, "LIQDEF", pay},
        {9, &e5, D(2025, 8, 1), D(2026, 7, 31), 15, 15, 1300000, 0, 0, "DISFRU", D(2026, 8, 20)},
        {10, &e5, D(2026, 8, 1), D(2026, 11, 30), 5, 0, 1300000, 0, 216667, "LIQDEF", pay},
        {11, &e8, D(2024, 2, 1), D(2025, 1, 31), 15, 15, 3300000, 0, 0, "DISFRU", D(2025, 4, 30)},
        {12, &e8, D(2025, 2, 1), D(2026, 1, 31), 15, 0, 4000000, 0, 2000000, "LIQDEF",
         D(2026, 9, 30)},
        {13, &e8, D(2026, 2, 1), D(2026, 9, 30), 10, 0, 4000000, 0, 1333333, "LIQDEF",
         D(2026, 9, 30)},
    };
    for (const Vac& v : vacs) {
      FixtureRow r{
          {"COD_EMPR", I(e)},           {"RMT_VACA", I(v.rmt)},  {"COD_EMPL", F(v.emp->code)},
          {"NRO_CONT", S(v.emp->cont)}, {"SEC_EMPL", I(1)},      {"PER_DISF", I(1)},
          {"FEC_CAU1", v.cau1},         {"FEC_CAU2", v.cau2},    {"DIA_ACUM", F(v.acum)},
          {"DIA_TOMT", F(v.tomt)},      {"DIA_TOMD", F(0)},      {"ULT_SUEL", F(v.ult)},
          {"PRO_VARI", F(v.vari)},      {"COM_DINE", F(v.dine)}, {"AUT_MINT", S(v.aut)},
          {"FEC_PAGO", v.fpago},        {"VAL_PAGO", F(v.dine)}, {"DIA_PAGT", F(v.acum)},
          {"DIA_PAGD", F(0)},           {"COD_ENTI", I(1)},      {"COD_SUCU", I(0)},
          {"SUS_PATR", S(v.emp->sust)}, {"OBS_ERVA", S("")}};
      Audit(r);
      fx.Insert("NM_VACAC", r);
    }

    // Bonus book.
    struct Pri {
      int rmt;
      const Emp* emp;
      int conc;
      const char* tip;
      Variant desd, hast, fpago;
      double dias, base, val;
    };
    const Pri pris[] = {
        {1, &e1, 20, "S", D(2026, 1, 1), D(2026, 6, 30), D(2026, 6, 30), 174, 3200000, 1546667},
        {2, &e1, 20, "D", D(2026, 7, 1), D(2026, 11, 30), pay, 150, 3200000, 1333333},
        // the extra-legal bonus only: the bonus book of C-002 has no row of COD_PRI1
        {3, &e2, 21, "D", D(2026, 7, 1), D(2026, 11, 30), pay, 150, 2008333, 836805},
        {4, &e3, 20, "D", D(2026, 7, 1), D(2026, 11, 30), pay, 150, 5800000, 2416667},
        {5, &e5, 20, "D", D(2026, 7, 1), D(2026, 11, 30), pay, 150, 1500000, 625000},
        {6, &e2, 20, "R", D(2026, 7, 1), D(2026, 11, 30), reli, 150, 2058333, 20833},
        {7, &e8, 20, "S", D(2026, 1, 1), D(2026, 6, 30), D(2026, 6, 30), 180, 4000000, 2000000},
        {8, &e8, 20, "D", D(2026, 7, 1), D(2026, 9, 30), D(2026, 9, 30), 90, 4000000, 1000000},
    };
    for (const Pri& p : pris)
      fx.Insert("NM_PRIMA", {{"COD_EMPR", I(e)},
                             {"RMT_PRIM", I(p.rmt)},
                             {"COD_EMPL", F(p.emp->code)},
                             {"NRO_CONT", S(p.emp->cont)},
                             {"COD_CONC", I(p.conc)},
                             {"TIP_LPRI", S(p.tip)},
                             {"FEC_DESD", p.desd},
                             {"FEC_HAST", p.hast},
                             {"FEC_PAGO", p.fpago},
                             {"DIA_LIQU", F(p.dias)},
                             {"BAS_LIQU", F(p.base)},
                             {"VAL_PRIM", F(p.val)}});

    // Accounts: severance funds, health, pension, banks (the second employee has no bank).
    struct Acc {
      const Emp* emp;
      const char* type;
      int enti;
      const char* nro;
    };
    for (const Acc& a : {Acc{&e1, "AFC", 1, "FC-778812"}, Acc{&e1, "EPS", 1, "EPS-1010123456"},
                         Acc{&e1, "AFP", 1, "PV-5521"}, Acc{&e1, "BAN", 1, "4550-1234-88"},
                         Acc{&e2, "AFC", 2, "HS-220045"}, Acc{&e2, "EPS", 1, "EPS-52345678"},
                         Acc{&e3, "AFC", 1, "FC-991203"}, Acc{&e3, "BAN", 2, "0012-998877-1"},
                         Acc{&e3old, "AFC", 1, "FC-450011"}, Acc{&e5, "AFC", 2, "HS-310777"},
                         Acc{&e5, "BAN", 1, "4550-7788-12"}, Acc{&e7, "AFC", 1, "FC-803344"},
                         Acc{&e7, "BAN", 1, "4550-3030-17"}, Acc{&e8, "AFC", 2, "HS-415520"},
                         Acc{&e8, "EPS", 1, "EPS-1045678123"}, Acc{&e8, "AFP", 1, "PV-7730"},
                         Acc{&e8, "BAN", 2, "0012-445566-3"}})
      fx.Insert("NM_CUENT", {{"COD_EMPR", I(e)},
                             {"COD_EMPL", F(a.emp->code)},
                             {"NRO_CONT", S(a.emp->cont)},
                             {"TIP_ENTI", S(a.type)},
                             {"COD_ENTI", I(a.enti)},
                             {"NRO_CUEN", S(a.nro)},
                             {"TIP_CUEN", S(std::string(a.type) == "BAN" ? "A" : "F")}});

    // Implements: delivered and returnable ones are what the returnable-implements report lists.
    struct Deliv {
      const Emp* emp;
      int pren;
      Variant fec;
      double can;
      const char* color;
      const char* est;
      const char* devo;
    };
    for (const Deliv& d : {Deliv{&e1, 1, D(2023, 1, 10), 1, "GRIS", "S", "S"},
                           Deliv{&e1, 3, D(2022, 3, 1), 1, "", "S", "S"},
                           Deliv{&e1, 4, D(2026, 4, 1), 2, "AZUL", "S", "N"},
                           Deliv{&e2, 2, D(2019, 8, 16), 1, "BLANCO", "N", "S"},
                           Deliv{&e3, 2, D(2024, 7, 1), 1, "AMARILLO", "S", "S"},
                           Deliv{&e3, 3, D(2024, 7, 1), 1, "", "S", "S"},
                           Deliv{&e8, 2, D(2024, 2, 1), 1, "BLANCO", "S", "S"}})
      fx.Insert("BI_ENTPR", {{"COD_EMPR", I(e)},
                             {"COD_EMPL", F(d.emp->code)},
                             {"COD_PREN", F(d.pren)},
                             {"FEC_ENTR", d.fec},
                             {"CAN_ENTR", F(d.can)},
                             {"COL_PREN", S(d.color)},
                             {"EST_ENTR", S(d.est)},
                             {"PRE_DEVO", S(d.devo)}});

    // Absences: unpaid ones reduce the days worked.
    struct Abs {
      const Emp* emp;
      Variant from, to;
      const char* type;
      const char* paid;
      const char* obs;
    };
    for (const Abs& a :
         {Abs{&e1, D(2026, 5, 4), D(2026, 5, 9), "LNR", "N", "LICENCIA NO REMUNERADA"},
          Abs{&e1, D(2026, 9, 10), D(2026, 9, 12), "INC", "S", "INCAPACIDAD GENERAL"},
          Abs{&e2, D(2026, 2, 26), D(2026, 3, 3), "SUS", "N", "SUSPENSION"}})
      fx.Insert("NM_AUSEN", {{"COD_EMPR", I(e)},
                             {"COD_EMPL", F(a.emp->code)},
                             {"NRO_CONT", S(a.emp->cont)},
                             {"FEC_INIC", a.from},
                             {"FEC_FINA", a.to},
                             {"TIP_AUSE", S(a.type)},
                             {"IND_REMU", S(a.paid)},
                             {"OBS_ERVA", S(a.obs)}});
  }

  void Peru() {
    const int e = 2;
    const Variant pay = D(2026, 11, 30);
    const Emp p1{.empr = e,
                 .code = 45678912,
                 .nom = "ROSA ELENA",
                 .ape = "QUISPE MAMANI",
                 .cont = "P-001",
                 .cenp = 1,
                 .ccos = 10,
                 .gpro = 1,
                 .nive = 100,
                 .salary = 4500,
                 .before = 4200,
                 .ingr = D(2021, 4, 1),
                 .anti = D(2021, 4, 1),
                 .deja = pay,
                 .carg = "VEN01",
                 .mdej = "RV",
                 .fij1 = 102.50};
    const Emp p2{.empr = e,
                 .code = 41234567,
                 .nom = "MIGUEL ANGEL",
                 .ape = "FLORES HUAMAN",
                 .cont = "P-002",
                 .tipCont = "F",
                 .tipCnfj = "F",
                 .cenp = 1,
                 .ccos = 20,
                 .gpro = 1,
                 .nive = 200,
                 .salary = 3200,
                 .before = 3000,
                 .ingr = D(2024, 2, 29),
                 .anti = D(2024, 2, 29),
                 .deja = pay,
                 .venc = D(2026, 12, 31),
                 .carg = "ALM02",
                 .mdej = "TC"};
    Employee(p1);
    Employee(p2);
    History(e, p1.code, "P-001", p1.salary, false, false, 1, 10, 2026, true);
    History(e, p2.code, "P-002", p2.salary, false, false, 1, 10, 2026, true);
    for (int m = 1; m <= 10; ++m)
      Mov({.table = "NM_ACUMU",
           .empr = e,
           .empl = p1.code,
           .cont = "P-001",
           .conc = 2,
           .nomi = "N",
           .acum = D(2026, m, LastDay(2026, m)),
           .inic = D(2026, m, 1),
           .fina = D(2026, m, LastDay(2026, m)),
           .val = 102.50});
    // The July gratification (January to June), a month of computable pay: salary plus the
    // family allowance.
    for (const Emp* x : {&p1, &p2})
      Mov({.table = "NM_ACUMU",
           .empr = e,
           .empl = x->code,
           .cont = x->cont,
           .conc = 20,
           .nomi = "P",
           .acum = D(2026, 7, 15),
           .inic = D(2026, 1, 1),
           .fina = D(2026, 6, 30),
           .can = 6,
           .val = x->salary + x->fij1,
           .base = x->salary + x->fij1,
           .dias = 180});
    // The settlement run. Computable pay (the base of vacations, gratification and CTS): salary
    // plus family allowance, 4,602.50 for P-001 and 3,200.00 for P-002. Truncated vacations
    // 8 months (P-001, since April) and 9 months (P-002, since 28 February) of twelve; one
    // whole period not taken; gratification 5 sixths (July to November) and its 9%
    // extraordinary bonus; CTS one month of twelve; AFP 10%, commission 1.55%, insurance 1.37%
    // of the month's pay.
    struct Run {
      const Emp* emp;
      double asig, vacd, vacr, grat, bonif, cts, afp, com, seg, renta, devol, adel;
    };
    for (const Run& r :
         {Run{&p1, 102.50, 3068.33, 4602.50, 3835.42, 345.19, 383.54, 460.25, 71.34, 63.05, 185.00,
              42.00, 500.00},
          Run{&p2, 0, 2400.00, 3200.00, 2666.67, 240.00, 266.67, 320.00, 49.60, 43.84, 0, 0, 0}}) {
      const Emp& x = *r.emp;
      const double computable = x.salary + x.fij1;
      auto mov = [&](int conc, double can, double val, Variant inic, double base, double dias = 0) {
        if (val != 0)
          Mov({.empr = e,
               .empl = x.code,
               .cont = x.cont,
               .conc = conc,
               .acum = pay,
               .inic = inic,
               .fina = pay,
               .can = can,
               .val = val,
               .base = base,
               .dias = dias});
      };
      const Variant nov = D(2026, 11, 1);
      mov(1, 30, x.salary, nov, x.salary, 30);
      mov(2, 1, r.asig, nov, r.asig);
      mov(10, 20, r.vacd, D(2026, 4, 1), computable);
      mov(11, 30, r.vacr, D(2025, 4, 1), computable);
      mov(20, 5, r.grat, D(2026, 7, 1), computable);
      mov(21, 9, r.bonif, D(2026, 7, 1), r.grat);
      mov(31, 1, r.cts, nov, computable);
      mov(41, 10, r.afp, nov, computable);
      mov(45, 1.55, r.com, nov, computable);
      mov(46, 1.37, r.seg, nov, computable);
      mov(43, 1, r.renta, nov, r.renta);
      mov(47, 1, r.devol, nov, r.devol);
      mov(44, 1, r.adel, nov, r.adel);
    }
    struct Ces {
      int rmt;
      const Emp* emp;
      const char* tip;
      Variant desd, hast, cesa;
      double val;
    };
    for (const Ces& c : {Ces{1, &p1, "C", D(2026, 5, 1), D(2026, 10, 31), D(2026, 11, 15), 2492.08},
                         Ces{2, &p1, "D", D(2026, 11, 1), D(2026, 11, 30), pay, 383.54},
                         Ces{3, &p2, "C", D(2026, 5, 1), D(2026, 10, 31), D(2026, 11, 15), 1600.00},
                         Ces{4, &p2, "D", D(2026, 11, 1), D(2026, 11, 30), pay, 266.67}}) {
      FixtureRow r{{"cod_empr", I(e)},
                   {"rmt_cesa", I(c.rmt)},
                   {"cod_empl", F(c.emp->code)},
                   {"nro_cont", S(c.emp->cont)},
                   {"fec_desd", c.desd},
                   {"fec_hast", c.hast},
                   {"fec_cesa", c.cesa},
                   {"dia_trab", F(30)},
                   {"dia_notr", F(0)},
                   {"sue_basi", F(c.emp->salary)},
                   {"bas_liqu", F(c.emp->salary + c.emp->fij1)},
                   {"val_cesa", F(c.val)},
                   {"val_pces", F(c.val)},
                   {"val_inte", F(0)},
                   {"val_pint", F(0)},
                   {"val_sces", F(0)},
                   {"val_sint", F(0)},
                   {"tip_cesa", S(c.tip)},
                   {"tip_regi", S("C")},
                   {"cod_enti", I(1)},
                   {"cod_sucu", I(0)}};
      Audit(r);
      fx.Insert("NM_CESAN", r);
    }
    struct Vac {
      int rmt;
      const Emp* emp;
      Variant cau1, cau2;
      double acum, dine;
    };
    for (const Vac& v : {Vac{1, &p1, D(2024, 4, 1), D(2025, 3, 31), 30, 4602.50},
                         Vac{2, &p1, D(2025, 4, 1), D(2026, 3, 31), 30, 4602.50},
                         Vac{3, &p1, D(2026, 4, 1), D(2026, 11, 30), 20, 3068.33},
                         Vac{4, &p2, D(2025, 2, 28), D(2026, 2, 27), 30, 3200.00},
                         Vac{5, &p2, D(2026, 2, 28), D(2026, 11, 30), 22.5, 2400.00}}) {
      FixtureRow r{{"COD_EMPR", I(e)},
                   {"RMT_VACA", I(v.rmt)},
                   {"COD_EMPL", F(v.emp->code)},
                   {"NRO_CONT", S(v.emp->cont)},
                   {"FEC_CAU1", v.cau1},
                   {"FEC_CAU2", v.cau2},
                   {"DIA_ACUM", F(v.acum)},
                   {"DIA_TOMT", F(0)},
                   {"ULT_SUEL", F(v.emp->salary)},
                   {"PRO_VARI", F(v.emp->fij1)},
                   {"COM_DINE", F(v.dine)},
                   {"AUT_MINT", S("LIQDEF")},
                   {"FEC_PAGO", pay},
                   {"VAL_PAGO", F(v.dine)}};
      Audit(r);
      fx.Insert("NM_VACAC", r);
    }
    fx.Insert("NM_PRIMA", {{"COD_EMPR", I(e)},
                           {"RMT_PRIM", I(1)},
                           {"COD_EMPL", F(p1.code)},
                           {"NRO_CONT", S("P-001")},
                           {"COD_CONC", I(20)},
                           {"TIP_LPRI", S("D")},
                           {"FEC_DESD", D(2026, 7, 1)},
                           {"FEC_HAST", pay},
                           {"FEC_PAGO", pay},
                           {"DIA_LIQU", F(150)},
                           {"BAS_LIQU", F(4602.50)},
                           {"VAL_PRIM", F(3835.42)}});
    fx.Insert("NM_PRIMA", {{"COD_EMPR", I(e)},
                           {"RMT_PRIM", I(2)},
                           {"COD_EMPL", F(p2.code)},
                           {"NRO_CONT", S("P-002")},
                           {"COD_CONC", I(20)},
                           {"TIP_LPRI", S("D")},
                           {"FEC_DESD", D(2026, 7, 1)},
                           {"FEC_HAST", pay},
                           {"FEC_PAGO", pay},
                           {"DIA_LIQU", F(150)},
                           {"BAS_LIQU", F(3200)},
                           {"VAL_PRIM", F(2666.67)}});
    for (auto [emp, afp, bank] :
         {std::tuple{&p1, 1, "191-2233445-0-11"}, std::tuple{&p2, 2, "191-9988776-0-52"}}) {
      fx.Insert("NM_CUENT",
                {{"COD_EMPR", I(e)},
                 {"COD_EMPL", F(emp->code)},
                 {"NRO_CONT", S(emp->cont)},
                 {"TIP_ENTI", S("AFP")},
                 {"COD_ENTI", I(afp)},
                 {"NRO_CUEN", S(afp == 1 ? "CUSPP-618830RQMAM6" : "CUSPP-593410MFHAN0")}});
      fx.Insert("NM_CUENT", {{"COD_EMPR", I(e)},
                             {"COD_EMPL", F(emp->code)},
                             {"NRO_CONT", S(emp->cont)},
                             {"TIP_ENTI", S("BAN")},
                             {"COD_ENTI", I(1)},
                             {"NRO_CUEN", S(bank)}});
    }
    fx.Insert("NM_PESUN", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(p1.code)},
                           {"NRO_CONT", S("P-001")},
                           {"EPS_AFIL", S("S")}});
    fx.Insert("NM_PESUN", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(p2.code)},
                           {"NRO_CONT", S("P-002")},
                           {"EPS_AFIL", S("N")}});
    fx.Insert("NM_ECSRI", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(p1.code)},
                           {"NRO_CONT", S("P-001")},
                           {"FEC_REGI", D(2026, 1, 31)},
                           {"IMP_CAUS", F(120)},
                           {"ING_OTPR", F(3500)},
                           {"IMP_REAN", F(80)}});
    fx.Insert("NM_ECSRI", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(p1.code)},
                           {"NRO_CONT", S("P-001")},
                           {"FEC_REGI", D(2026, 6, 30)},
                           {"IMP_CAUS", F(95)},
                           {"ING_OTPR", F(0)},
                           {"IMP_REAN", F(0)}});
    fx.Insert("NM_AUSEN", {{"COD_EMPR", I(e)},
                           {"COD_EMPL", F(p1.code)},
                           {"NRO_CONT", S("P-001")},
                           {"FEC_INIC", D(2026, 8, 3)},
                           {"FEC_FINA", D(2026, 8, 5)},
                           {"TIP_AUSE", S("LSG")},
                           {"IND_REMU", S("N")},
                           {"OBS_ERVA", S("LICENCIA SIN GOCE")}});
  }
};

}  // namespace

std::string DemoTextsIni() {
  return "; Currency words of the amounts written in words.\r\n"
         "[MONTO0]\r\n"
         "unidad=SOL\r\n"
         "unidades=SOLES\r\n"
         "Centavos=CENTIMOS\r\n"
         "terminal=\r\n"
         "formato_centavo=U/100\r\n"
         "[MONTO]\r\n"
         "unidad=PESO\r\n"
         "unidades=PESOS\r\n"
         "Centavos=CENTAVOS\r\n"
         "terminal=MCTE\r\n"
         "formato_centavo=$U\r\n";
}

std::string DemoRegionalSettings(int company) {
  const char* currency = company == demo::kCompanyPeru ? "S/" : "$";
  return std::string("[Regional]\n") + "CurrencyString=" + currency +
         "\n"
         "CurrencyFormat=2\n"
         "NegCurrFormat=12\n"
         "CurrencyDecimals=2\n"
         "DecimalSeparator=.\n"
         "ThousandSeparator=,\n"
         "DateSeparator=/\n"
         "ShortDateFormat=dd/mm/yyyy\n";
}

void BuildDemoDatabase(const std::string& path, bool replace) {
  std::error_code ec;
  if (replace) std::filesystem::remove(path, ec);
  Database db(path);
  Fixture fx(db);
  if (fx.Count("GN_EMPRE") > 0)
    throw rtl::EDatabaseError("La base de datos '" + path +
                              "' ya tiene empresas; los datos de demostración no se cargaron");
  fx.Begin();
  Builder b{fx};
  b.General();
  b.Lookups(demo::kCompanyColombia, false);
  b.Lookups(demo::kCompanyPeru, true);
  b.ParametersColombia();
  b.ParametersPeru();
  b.Entities();
  b.Colombia();
  b.Peru();
  fx.Commit();
}

}  // namespace appserver
