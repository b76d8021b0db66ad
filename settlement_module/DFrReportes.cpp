#include "settlement_module/DFrReportes.h"

#include "embedded/settlement_module/streams/DFrReportes.yaml.h"

TDtmFrReportes* DtmFrReportes = nullptr;

TDtmFrReportes::TDtmFrReportes(rtl::TComponent* AOwner) : vcl::TDataModule(AOwner) {}

TDtmFrReportes::~TDtmFrReportes() = default;

void TDtmFrReportes::InitializeComponents() {
  LoadStream(embedded::settlement_module_streams_DFrReportes_yaml, "DFrReportes.yaml");
}

bool TDtmFrReportes::reporteDefinitivo(TVAccionRep) {
  return true;
}
