# Every unit of the platform layers makes its own includes: the target
# vorlan_includes_propios parses each of them alone, as its library compiles
# it but without the precompiled header and outside any unity batch, for
# syntax only (no code is generated, so it costs a fraction of a build).
# The units are checked in groups of a library's units, one target each
# (<library>_includes_propios_<n>); the suite runs the groups of the table
# layer's libraries, a test each (IncludesPropios.<library>_<n>, one after
# another: two builds never run at once in one build folder). A unit that
# leans on a header only the precompiled one brings fails there, naming
# the unit.
# Included last by the top CMakeLists.txt, after Rapidez.cmake has set up
# the libraries. The libraries the platform layers find with pkg-config are
# imported GLOBAL, so their flags reach the checks made here.

# Units a group holds at most: a test of the suite parses that many.
set(vorlan_unidades_por_comprobacion 10)
set(vorlan_bibliotecas_de_tablas vorlan_fs vorlan_bloqueo vorlan_db vorlan_mdx)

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
  list(LENGTH unidades cuantas)
  set(grupo 0)
  while(cuantas GREATER 0)
    math(EXPR grupo "${grupo} + 1")
    set(estas "")
    foreach(i RANGE 1 ${vorlan_unidades_por_comprobacion})
      if(unidades)
        list(POP_FRONT unidades unidad)
        list(APPEND estas ${unidad})
      endif()
    endforeach()
    list(LENGTH unidades cuantas)

    set(comprobacion ${objetivo}_includes_propios_${grupo})
    add_library(${comprobacion} OBJECT EXCLUDE_FROM_ALL ${estas})
    # The library's own flags: its include folders, definitions and
    # options, and the usage requirements of everything it links.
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

    if(VORLAN_BUILD_TESTS AND objetivo IN_LIST vorlan_bibliotecas_de_tablas)
      # Nothing is written, so every run parses the group again.
      add_test(NAME IncludesPropios.${objetivo}_${grupo}
        COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${comprobacion} -j 2)
      set_tests_properties(IncludesPropios.${objetivo}_${grupo} PROPERTIES
        PROCESSORS 2 RESOURCE_LOCK vorlan_carpeta_de_compilacion)
    endif()
  endwhile()
endforeach()
add_custom_target(vorlan_includes_propios)
add_dependencies(vorlan_includes_propios ${vorlan_comprobaciones_propias})
