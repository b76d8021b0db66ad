// "This must fail with this text": the text of the error a piece of code raises, for a test to
// compare. Raising nothing, or an error of another kind, fails the test where it happens.
//
//   EXPECT_EQ(rtl::testing::ErrorText<rtl::EDatabaseError>([&] { ds->Post(); }),
//             "QryEmpleado: Se requiere un valor para el campo 'COD_EMPL'");
//   EXPECT_THAT(rtl::testing::ErrorText<rtl::EParserError>([&] { Load(yaml); }),
//               ::testing::HasSubstr("propiedad desconocida"));
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>

namespace rtl::testing {

template <class E = std::exception, class F>
std::string ErrorText(F&& run) {
  try {
    run();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "se esperaba " << typeid(E).name() << " y llegó " << typeid(e).name() << ": "
                  << e.what();
    return e.what();
  }
  ADD_FAILURE() << "se esperaba un error y no hubo ninguno";
  return "<sin error>";
}

}  // namespace rtl::testing
