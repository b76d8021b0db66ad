// The figures of one employee-contract's settlement, as the settlement data module computes them
// for the report: worked days, vacation and bonus bases, severance and interest, the footer and
// the header. Each is a plain record returned by value by an operation of `TDtmZudaver`
// (DZudaver.h) for the employee-contract current in its employee list QryEmpleado:
//
//   TVDiasTRab dias = DtmZudaver->ObtenerDiasTrab();     // first: it also opens QryFondos
//   TVCesanLide ces = DtmZudaver->ObtenerCesanlide();    // sets gBoVisible, gBoParcoCodCscg
//   DtmZudaver->ObtenerDevenlide();                      // QryDeven for this employee
//   DtmZudaver->ObtenerDeduclide();                      // QryDeduc for this employee
//   TVFinallide fin = DtmZudaver->ObtenerFinallide();    // net from QryDeven and QryDeduc as open
//   TVBaseLide bases = DtmZudaver->ObtenerBaseslide();   // definitive settlements only
//   TVEncaLide enc = DtmZudaver->ObtenerEncablide();     // header texts (no caller in the module)
//
// Each takes the run's options as a value (TOpcionesLiquidacion, taken from the main form once
// when the run starts and kept in DtmZudaver->Opciones) and computes from the datasets and those
// options alone: no computation reads the main form.
//
// The money texts of the records are built with the helpers below, by the current regional
// settings (rtl::CurrentFormatSettings()).
#pragma once

#include <cstdint>
#include <string>

namespace data {
class TField;
}
namespace hostpkg {
class SDCOMConnection;
}

// The main form's options that the settlement computations and reports read, as one value the
// run takes when it starts (the run lets window messages through between employees, so the user
// may change the form meanwhile: every employee of a run is computed and printed with the same
// options), the texts the form keeps for the report and the connection the worked days are asked
// through. The main form's Opciones() is the one place that reads them from the form.
struct TOpcionesLiquidacion {
  bool Definitiva = false;             // "Tipo" stands on "&Definitiva" (RdGrpTipCesa)
  std::string ReglaDias;               // caption of the day-count rule chosen (RdoGrpDiasT)
  bool ImprimeBases = false;           // "Imprime bases" (Chkbases)
  bool VacacionesDefinitivas = false;  // "Utilizar Concepto de Vacaciones Definitivas" (ChkBvacD)
  bool TextoExtingue = false;          // "Insertar Texto Fecha Extingue Contrato" (ChkExtCont)
  bool Consignacion = false;           // "Consignación" (ChkConsignacion)
  bool DatosAdicionales = false;       // "Datos Adicionales" (ChkDatAdic)
  std::string Subtitulo;               // the report's subtitle (EdtSubtitulo)
  bool MuestraPerfil = false;  // the liquidation profile is shown (RdgMuestraPerfilLiquidacion)
  bool VisualizaTipo = false;  // the contract type, not the position state (RdgVisualizar)
  bool ConceptoFijo = false;   // "Imprimir Concepto Fijo" (ChkImprimirConceptoFijo)
  bool Resumen = false;        // "Resumen" (ChkResumen)
  bool BaseSeguridad = false;  // the social-security base (chkBaseSeguridad)
  std::string CodUsua;         // the session's user code
  std::string TxtCesi;         // the assignee named in the report-choice dialog (gStTxtCesi)
  std::string DigVeri;         // DIG_VERI of the company's parameter row (gStDigVeri)
  hostpkg::SDCOMConnection* Conexion = nullptr;
};

// Days in the company, days not worked and days worked.
struct TVDiasTRab {
  int16_t EnEmpresa = 0;
  long double NoTrabaja = 0;
  long double Trabajado = 0;
};

// Vacation and bonus settlement bases, their parts and which report lines show them.
struct TVBaseLide {
  bool MostrBases = false;
  long double Vacaciones = 0;
  long double SueldoBasi = 0;
  long double AuxTranspo = 0;
  long double SueldoVari = 0;
  long double SueldoProm = 0;
  long double Primas = 0;
  long double Prima = 0;
  long double PrimaT = 0;
  long double PrimaV = 0;
  long double PrimaP = 0;
  bool MostrVacac = false;
  bool MostrSBasi = false;
  bool MostrATran = false;
  bool MostrSVari = false;
  bool MostrSProm = false;
  bool MostrPrima = false;
};

// The severance and interest-on-severance block, ready to print.
struct TVCesanLide {
  bool CesanParci = false;
  std::string TipoCesant;
  std::string SueldoBPro;
  std::string BaseVariab;
  std::string NomBasLiqu;
  std::string BaseLiquid;
  std::string FecCausaIn;
  std::string FecCausaFn;
  std::string DiasTRabaj;
  std::string DiasNtraba;
  std::string PorcenInte;
  std::string VCCesanCau;
  std::string VCAnticipC;
  std::string VCTotaCesa;
  std::string VCCesaAPag;
  std::string VCSaldoCes;
  std::string VCCesanCon;
  std::string VCCesanTot;
  std::string VCTGerCesa;  // never filled: always empty
  std::string VIInterCau;
  std::string VIAnticipI;
  std::string VITotaInte;
  std::string VIInteAPag;
  std::string VISaldoInt;
  std::string FondoCesan;
  std::string NumeroCuen;
  std::string NomTercero;
  std::string ResolNumer;
  std::string ResolFecha;
  std::string LblResolNumer;
  std::string LblResolFecha;
  std::string LblNomTercero;
  std::string LblFondoCesan;
  std::string LblNombCuenta;
  std::string LblVCCesanCon;
  std::string LblVCCesanTot;
};

// The footer: net to pay, the program's legal text, the approval line, the cheque line.
struct TVFinallide {
  std::string NetoAPag;
  std::string Literatu;
  std::string LineApro;
  std::string LineCheq;
};

// The two header texts of the additional data.
struct TVEncaLide {
  std::string Observa;
  std::string CentroT;
};

namespace zudaver {

// An amount as a currency text: 12 significant digits, 2 decimals, symbol and separators of the
// settings ("$ 1,550,000.00" with the defaults).
std::string TextoMoneda(long double pExValor);
// The text of an amount the register does not have: the currency symbol and " 0.00", whatever
// the decimal separator ("$ 0.00").
std::string TextoMonedaCero();
// An amount with the pattern "#,##0.00" (no symbol): frozen severance.
std::string TextoAgrupado(long double pExValor);

// The cheque line of the footer when the payment is not consigned (97 characters: the three
// captions with the blanks where the cheque number, bank and C.P. number are written by hand).
std::string LineaCheque();

// Shared by the settlement computations (DZudaverLiquidacion*.cpp).
namespace detalle {
// A number as the local filters read it (a period for decimals).
std::string NumeroFiltro(long double pExValor);
// "cod_empl = <number> and nro_cont = '<contract>'".
std::string FiltroEmpleadoContrato(long double pExCodEmpl, const std::string& pStNroCont);
// A float field's plain number text; "" when null.
std::string TextoNumero(const data::TField& f);
// A date field's text (short date, time only when not midnight); "" when null.
std::string TextoFecha(const data::TField& f);
}  // namespace detalle

}  // namespace zudaver
