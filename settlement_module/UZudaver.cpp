#include "settlement_module/UZudaver.h"

#include "embedded/settlement_module/streams/UZudaver.yaml.h"

TFrmZudaver* FrmZudaver = nullptr;

std::string gStTipoNomi;
char gChTipoCesa = 'D';
int16_t gSmPaisEmpr = 0;
bool gBoEmpresaNit = false;
std::string gStSQLEmpleado;
std::string gStFechaDesde;
std::string gStFechaHasta;

TFrmZudaver::TFrmZudaver(rtl::TComponent* AOwner) : hostpkg::TFrmFormaProcesos(AOwner) {}

TFrmZudaver::~TFrmZudaver() = default;

void TFrmZudaver::InitializeComponents() {
  hostpkg::TFrmFormaProcesos::InitializeComponents();
  LoadStream(embedded::settlement_module_streams_UZudaver_yaml, "UZudaver.yaml");
}

void TFrmZudaver::FormCreate(rtl::TComponent* Sender) {
  hostpkg::gStNombProg = "VZudaver";
  hostpkg::TFrmFormaProcesos::FormCreate(Sender);
  gChTipoCesa = 'D';
}
