// The main form's options as the settlement computations take them: read here, so that the
// computations themselves depend on the data module and these values only.
#include <string>

#include "platform/rtl/Exception.h"
#include "settlement_module/DZudaver.h"
#include "settlement_module/UZudaver.h"

namespace zudaver {

namespace detalle {

TFrmZudaver& Forma() {
  if (FrmZudaver == nullptr)
    throw rtl::Exception(
        "La forma principal FrmZudaver no existe: no hay liquidación que calcular");
  return *FrmZudaver;
}

}  // namespace detalle

TOpcionesLiquidacion OpcionesDeLaForma() {
  const TFrmZudaver& forma = detalle::Forma();
  TOpcionesLiquidacion o;
  o.Definitiva = detalle::ItemSeleccionado(forma.RdGrpTipCesa) == "&Definitiva";
  o.ReglaDias = detalle::ItemSeleccionado(forma.RdoGrpDiasT);
  o.ImprimeBases = detalle::Marcada(forma.Chkbases);
  o.VacacionesDefinitivas = detalle::Marcada(forma.ChkBvacD);
  o.TextoExtingue = detalle::Marcada(forma.ChkExtCont);
  o.Consignacion = detalle::Marcada(forma.ChkConsignacion);
  o.DatosAdicionales = detalle::Marcada(forma.ChkDatAdic);
  o.Conexion = forma.DCOMCnction;
  return o;
}

}  // namespace zudaver
