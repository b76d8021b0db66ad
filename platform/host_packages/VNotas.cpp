/*
 * Reads the notes component's title and form name from a stream, keeping current values for absent
 * properties.
 */
#include "platform/host_packages/VNotas.h"

#include "platform/rtl/Stream.h"

namespace hostpkg {

void TVNotas::ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) {
  rtl::TComponent::ReadProperties(props, loader);
  TituloForma = props.String("TituloForma", TituloForma);
  Forma = props.String("Forma", Forma);
}

}  // namespace hostpkg
