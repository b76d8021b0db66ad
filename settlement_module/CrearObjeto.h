// Creation of the module's objects through the shared application object, which owns them. The
// global reference is set before the object's creation handler runs, so that later creation
// handlers, and the object's own, reach it by that reference; when creation fails the reference
// is cleared and the exception goes on.
#pragma once

#include <new>

#include "platform/vcl/Forms.h"

namespace zudaver {

template <class T>
void CrearObjeto(T*& ref) {
  auto& app = vcl::Application();
  if constexpr (vcl::Creatable<T>) {
    app.CreateForm(ref);
  } else {
    // A component whose creation handler is its constructor: the reference names the object's
    // storage before the constructor runs.
    void* memoria = ::operator new(sizeof(T));
    ref = static_cast<T*>(memoria);
    try {
      new (memoria) T(&app);
    } catch (...) {
      ref = nullptr;
      ::operator delete(memoria);
      throw;
    }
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
