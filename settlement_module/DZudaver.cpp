#include "settlement_module/DZudaver.h"

#include "embedded/settlement_module/streams/DZudaver.yaml.h"

TDtmZudaver* DtmZudaver = nullptr;

bool gBoImprConcFijo = false;
int16_t gSmTipoReporte = 0;
rtl::TDateTime gDtFecCorte{};
rtl::TDateTime gDtPerIni{};
rtl::TDateTime gDtPerFin{};
bool gBoFiltroHost = false;
int16_t gSmCodRang = 0;

TDtmZudaver::TDtmZudaver(rtl::TComponent* AOwner) : vcl::TDataModule(AOwner) {}

TDtmZudaver::~TDtmZudaver() = default;

void TDtmZudaver::InitializeComponents() {
  LoadStream(embedded::settlement_module_streams_DZudaver_yaml, "DZudaver.yaml");
}
