// The host's notes component: the title and name of the form it belongs to.
#pragma once

#include <string>

#include "platform/rtl/Component.h"

namespace hostpkg {

class TVNotas : public rtl::TComponent {
 public:
  explicit TVNotas(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  std::string ClassName() const override { return "TVNotas"; }
  std::string TituloForma;  // the title the form's messages carry
  std::string Forma;        // the form's name as the host knows it
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;
};

}  // namespace hostpkg
