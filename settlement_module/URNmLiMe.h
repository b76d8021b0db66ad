// The report-choice dialog `TFrmMenu` (global `FrmMenu`), shown modally by a definitive
// settlement run; created once at load and reused, so its choices persist between runs.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"

class TFrmMenu : public vcl::TForm {
 public:
  explicit TFrmMenu(rtl::TComponent* AOwner);
  ~TFrmMenu() override;
  std::string ClassName() const override { return "TFrmMenu"; }

 protected:
  void InitializeComponents() override;
};

extern TFrmMenu* FrmMenu;
