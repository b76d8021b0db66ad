#include "settlement_module/URNmLiMe.h"

#include "embedded/settlement_module/streams/URNmLiMe.yaml.h"

TFrmMenu* FrmMenu = nullptr;

TFrmMenu::TFrmMenu(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}

TFrmMenu::~TFrmMenu() = default;

void TFrmMenu::InitializeComponents() {
  LoadStream(embedded::settlement_module_streams_URNmLiMe_yaml, "URNmLiMe.yaml");
}
