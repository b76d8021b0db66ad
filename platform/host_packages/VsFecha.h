// The date-picker button: a click opens the calendar; the picked date is kept as text in the
// regional short date format, "UNKNOWN" when none was picked. OnClick runs after the pick.
#pragma once

#include <string>

#include "platform/vcl/StdCtrls.h"

namespace hostpkg {

class TVsFecha : public vcl::TButton {
 public:
  static constexpr const char* kSinFecha = "UNKNOWN";
  explicit TVsFecha(rtl::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TVsFecha"; }

  const std::string& Fecha() const { return fecha_; }
  void SetFecha(const std::string& text) { fecha_ = text; }
  // The calendar's title.
  std::string Titulo = "Fecha";

  // Asks the UI back-end for a date (starting at the kept date when it is one, else today),
  // keeps it or "UNKNOWN", then runs OnClick.
  void Click() override;
  std::string AutomationGet() const override { return fecha_; }
  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 private:
  std::string fecha_ = kSinFecha;
};

}  // namespace hostpkg
