#include "settlement_module/RZudaLixPe.h"

#include "embedded/settlement_module/streams/RZudaLixPe.yaml.h"

TRptZudaLixPe* RptZudaLixPe = nullptr;

TRptZudaLixPe::TRptZudaLixPe(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}

TRptZudaLixPe::~TRptZudaLixPe() = default;

void TRptZudaLixPe::InitializeComponents() {
  LoadStream(embedded::settlement_module_streams_RZudaLixPe_yaml, "RZudaLixPe.yaml");
}
