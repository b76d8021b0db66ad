// Creation of the module's objects through the shared application object, which owns them. For
// a form or data module the global reference is set before its stream is loaded and its OnCreate
// runs, so that those (and later creation handlers) reach it by that reference; any other
// component is named once its constructor has finished. When creation fails the reference is
// cleared and the exception goes on.
#pragma once

#include "platform/vcl/Forms.h"

namespace zudaver {

template <class T>
void CrearObjeto(T*& ref) {
  auto& app = vcl::Application();
  if constexpr (vcl::Creatable<T>) {
    app.CreateForm(ref);
  } else {
    ref = nullptr;
    ref = new T(&app);
  }
}

// Frees an object created by CrearObjeto (when it exists) and clears its reference first, so
// that nothing reaches it while it goes.
template <class T>
void Liberar(T*& ref) {
  T* obj = ref;
  ref = nullptr;
  delete obj;
}

}  // namespace zudaver
