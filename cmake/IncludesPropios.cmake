# Every unit of the platform layers makes its own includes: the target
# vorlan_includes_propios parses each of them alone, as its library compiles
# it but without the precompiled header and outside any unity batch, for
# syntax only (no code is generated, so it costs a fraction of a build);
# <library>_includes_propios does so for one library. The suite runs it for
# the table layer's libraries (test IncludesPropios.Tablas); a unit that
# leans on a header only the precompiled one brings fails there, naming the
# unit.
# Included last by the top CMakeLists.txt, after Rapidez.cmake has set up
# the libraries. The libraries the platform layers find with pkg-config are
# imported GLOBAL, so their flags reach the checks made here.

vorlan_objetivos(${CMAKE_SOURCE_DIR}/src/platform vorlan_plataforma)
set(vorlan_comprobaciones_propias "")
foreach(objetivo ${vorlan_plataforma})
  get_target_property(tipo ${objetivo} TYPE)
  if(NOT tipo STREQUAL "STATIC_LIBRARY")
    continue()
  endif()
  get_target_property(fuentes ${objetivo} SOURCES)
  get_target_property(carpeta ${objetivo} SOURCE_DIR)
  set(unidades "")
  foreach(fuente ${fuentes})
    if(fuente MATCHES "\\.cpp$")
      get_filename_component(ruta ${fuente} ABSOLUTE BASE_DIR ${carpeta})
      list(APPEND unidades ${ruta})
    endif()
  endforeach()
  if(NOT unidades)
    continue()
  endif()
  set(comprobacion ${objetivo}_includes_propios)
  add_library(${comprobacion} OBJECT EXCLUDE_FROM_ALL ${unidades})
  # The library's own flags: its include folders, definitions and options,
  # and the usage requirements of everything it links.
  foreach(propiedad INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(valor ${objetivo} ${propiedad})
    if(valor)
      set_property(TARGET ${comprobacion} PROPERTY ${propiedad} ${valor})
    endif()
  endforeach()
  get_target_property(enlazadas ${objetivo} LINK_LIBRARIES)
  if(enlazadas)
    target_link_libraries(${comprobacion} PRIVATE ${enlazadas})
  endif()
  target_compile_options(${comprobacion} PRIVATE -fsyntax-only)
  set_target_properties(${comprobacion} PROPERTIES
    AUTOMOC OFF UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON)
  list(APPEND vorlan_comprobaciones_propias ${comprobacion})
endforeach()
add_custom_target(vorlan_includes_propios)
add_dependencies(vorlan_includes_propios ${vorlan_comprobaciones_propias})

if(VORLAN_BUILD_TESTS)
  # Nothing is written, so every run parses them all again.
  set(vorlan_tablas_propias "")
  foreach(biblioteca vorlan_fs vorlan_bloqueo vorlan_db vorlan_mdx)
    if(TARGET ${biblioteca}_includes_propios)
      list(APPEND vorlan_tablas_propias ${biblioteca}_includes_propios)
    endif()
  endforeach()
  add_test(NAME IncludesPropios.Tablas
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${vorlan_tablas_propias} -j 2)
  set_tests_properties(IncludesPropios.Tablas PROPERTIES PROCESSORS 2 TIMEOUT 900)
endif()
