/*
 * Turns a click into a date choice through the UI back-end, stores the result as text, and only
 * then runs the inherited click.
 */
#include "platform/host_packages/VsFecha.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"

namespace hostpkg {

TVsFecha::TVsFecha(rtl::TComponent* owner) : vcl::TButton(owner) {
  SetBounds(0, 0, 23, 22);
  SetCaption("...");
}

void TVsFecha::Click() {
  rtl::TDateTime start = rtl::Date();
  rtl::TDateTime kept;
  // Text that is no date, such as "UNKNOWN", leaves today as the start.
  if (rtl::TryStrToDate(fecha_, kept)) start = kept;
  const auto picked = vcl::Application().Backend().PickDate(Titulo, start);
  fecha_ = picked ? rtl::DateToStr(*picked) : std::string(kSinFecha);
  vcl::TButton::Click();
}

void TVsFecha::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  vcl::TButton::ReadProperties(props, loader);
  // The current value serves as the default.
  fecha_ = props.String("Fecha", fecha_);
  Titulo = props.String("Titulo", Titulo);
}

}  // namespace hostpkg
