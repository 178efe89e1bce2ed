# The seal of report scripts (src/reports/GuionSellado.h) checked by the
# compiler: a script's program text is taken only from string literals, so a
# builder that passes a value's bytes as program text must not compile. A
# build step compiles the cases of cmake/SelloGuion.cpp (syntax only) and
# fails the build when the allowed case does not compile or a forged one
# does. It runs again whenever the seal's header or the cases change.

set(vorlan_sello_casos 8)
set(vorlan_sello_marca ${CMAKE_BINARY_DIR}/sello_guion.comprobado)
add_custom_command(
  OUTPUT ${vorlan_sello_marca}
  COMMAND ${CMAKE_COMMAND}
          -DCOMPILADOR=${CMAKE_CXX_COMPILER}
          -DFUENTE=${CMAKE_SOURCE_DIR}/cmake/SelloGuion.cpp
          -DMARCA=${vorlan_sello_marca}
          -DCASOS=${vorlan_sello_casos}
          "-DINCLUYE=${CMAKE_SOURCE_DIR}/src|$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,|>"
          "-DDEFINE=$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_DEFINITIONS>,|>"
          -P ${CMAKE_SOURCE_DIR}/cmake/CompruebaSelloGuion.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/src/reports/GuionSellado.h
          ${CMAKE_SOURCE_DIR}/cmake/SelloGuion.cpp
          ${CMAKE_SOURCE_DIR}/cmake/CompruebaSelloGuion.cmake
  COMMENT "Checking that report scripts take program text only from literals"
  VERBATIM)
add_custom_target(sello_guion ALL DEPENDS ${vorlan_sello_marca})
