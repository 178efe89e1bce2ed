# Every unit of the table layer (the libraries vorlan_fs, vorlan_bloqueo,
# vorlan_db and vorlan_mdx) makes its own includes: the test build (tests
# on, as ./test.sh makes it) compiles each of those units alone, without the
# precompiled header and outside any unity batch, so a unit that leans on a
# header only the precompiled one or a neighbour in its batch brings stops
# the build, naming the unit. The rest of each build keeps both.
# Included last by the top CMakeLists.txt, after Rapidez.cmake has set up
# the libraries.

set(vorlan_bibliotecas_de_tablas vorlan_fs vorlan_bloqueo vorlan_db vorlan_mdx)

if(VORLAN_BUILD_TESTS)
  foreach(objetivo ${vorlan_bibliotecas_de_tablas})
    get_target_property(fuentes ${objetivo} SOURCES)
    get_target_property(carpeta ${objetivo} SOURCE_DIR)
    foreach(fuente ${fuentes})
      if(fuente MATCHES "\\.cpp$")
        get_filename_component(ruta ${fuente} ABSOLUTE BASE_DIR ${carpeta})
        set_source_files_properties(${ruta} TARGET_DIRECTORY ${objetivo}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  # vorlan_fs makes the precompiled header the libraries without windows
  # reuse, and a header is made only for a unit that uses it: an empty one.
  if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    set(unidad ${CMAKE_BINARY_DIR}/vorlan_fs_pch.cpp)
    file(CONFIGURE OUTPUT ${unidad} CONTENT "// Makes vorlan_fs's precompiled header (cmake/IncludesPropios.cmake).\n")
    target_sources(vorlan_fs PRIVATE ${unidad})
    set_source_files_properties(${unidad} TARGET_DIRECTORY vorlan_fs PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endif()
