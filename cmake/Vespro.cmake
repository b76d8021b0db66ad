# Build helpers shared by every directory.

# Where `cmake --install` puts the program: <prefix>/lib/vespro holds the host (host/vespro) and
# the shared libraries and the module (lib/), in the build tree's own layout, so that the
# installed host finds its module and libraries the way it does in the build tree;
# <prefix>/bin/vespro links to the host.
set(VESPRO_INSTALL_DIR lib/vespro)

function(vespro_component_dir comp out)
  if(comp MATCHES "^(rtl|data|appserver|vcl|report|qt|host_packages)$")
    set(${out} platform/${comp} PARENT_SCOPE)
  else()
    set(${out} ${comp} PARENT_SCOPE)
  endif()
endfunction()

function(vespro_component_enabled comp out)
  if(VESPRO_ONLY STREQUAL "")
    set(${out} ON PARENT_SCOPE)
  elseif(comp IN_LIST VESPRO_ONLY)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

macro(vespro_common_flags)
  set(VESPRO_WARNINGS -Wall -Wextra)
  if(VESPRO_WERROR)
    list(APPEND VESPRO_WARNINGS -Werror)
  endif()
  if(VESPRO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(VESPRO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endmacro()

# Our own targets get the warnings; third-party headers come in as system includes.
function(vespro_target_defaults target)
  target_compile_options(${target} PRIVATE ${VESPRO_WARNINGS})
  target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
      $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>)
endfunction()

# vespro_library(NAME SHARED|STATIC [SOURCES ...] [DEPS ...])
# Without SOURCES, every .cpp of the current directory (not recursive) is compiled.
function(vespro_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  vespro_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(kind STREQUAL "SHARED")
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
        BUILD_RPATH "${CMAKE_BINARY_DIR}/lib"
        INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${VESPRO_INSTALL_DIR}/lib)
  endif()
endfunction()

# vespro_test(NAME [SOURCES ...] DEPS ...): one GoogleTest executable; every TEST becomes a CTest case.
# Without SOURCES, every .cpp of the current directory is compiled.
function(vespro_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  vespro_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
  target_compile_definitions(${name} PRIVATE
      VESPRO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      VESPRO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
                 LABELS "${A_LABELS}"
      DISCOVERY_TIMEOUT 60)
  # The whole binary once more, in one process: a test that leans on what another left behind,
  # or spoils the next one, shows here (leave these out of a quick run with `ctest -LE whole`).
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
      LABELS "whole;${A_LABELS}")
endfunction()

# vespro_embed(TARGET file...): each text file (a form stream, a template, a DDL file) becomes a
# header "embedded/<path relative to the source root>.h" holding
#   namespace embedded { inline constexpr std::string_view <identifier> = "..."; }
# where <identifier> is the path with every non-alphanumeric character turned into '_'.
# The header is regenerated whenever the file changes.
function(vespro_embed target)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs ${f} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(MAKE_C_IDENTIFIER "${rel}" ident)
    set(out ${CMAKE_BINARY_DIR}/generated/embedded/${rel}.h)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DIDENT=${ident}
                -P ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
        DEPENDS ${abs} ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
        COMMENT "Embedding ${rel}" VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
