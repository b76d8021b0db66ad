# The computations and reports take the run's options and context as values: none of their
# files may include the main form's header or name the main form, or the form would be read
# again in the middle of a run (and a computation could not run without it).
#   cmake -DFUENTES=<settlement_module folder> -P SinFormaPrincipal.cmake
file(GLOB _archivos
    ${FUENTES}/DFrReportes.cpp ${FUENTES}/RZudaLixPe*.cpp ${FUENTES}/DZudaverLiquidacion*.cpp
    ${FUENTES}/DZudaverConsultas.cpp)
list(LENGTH _archivos _cuantos)
if(_cuantos LESS 7)
  message(FATAL_ERROR "Faltan archivos de cálculo o de reporte en ${FUENTES}: ${_archivos}")
endif()
set(_fallas "")
foreach(_archivo IN LISTS _archivos)
  file(STRINGS ${_archivo} _lineas REGEX "UZudaver\\.h|FrmZudaver([^.]|$)|TFrmZudaver")
  foreach(_linea IN LISTS _lineas)
    get_filename_component(_nombre ${_archivo} NAME)
    string(APPEND _fallas "\n  ${_nombre}: ${_linea}")
  endforeach()
endforeach()
if(_fallas)
  message(FATAL_ERROR "Un cálculo o un reporte lee la forma principal:${_fallas}")
endif()
