// The Peru settlement report form `TRptZudaLixPe` (global `RptZudaLixPe`): the band layout of
// the definitive settlement for companies of country code 6, run by the master report runner.
// Created last by the module's start-up.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"

class TRptZudaLixPe : public vcl::TForm {
 public:
  explicit TRptZudaLixPe(rtl::TComponent* AOwner);
  ~TRptZudaLixPe() override;
  std::string ClassName() const override { return "TRptZudaLixPe"; }

 protected:
  void InitializeComponents() override;
};

extern TRptZudaLixPe* RptZudaLixPe;
