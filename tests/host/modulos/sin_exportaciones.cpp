// A loadable library that is not a module: it exports none of the entry points.
extern "C" int vespro_prueba_nada() {
  return 0;
}
