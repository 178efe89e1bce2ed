# Run by the build (cmake/SelloGuion.cmake) as `cmake -P`: compiles each case
# of cmake/SelloGuion.cpp, syntax only. Case 0 (a script as the program
# makes one) must compile; cases 1 to CASOS (the same script with a piece
# made of a value's bytes) must not, and must fail on the script's types,
# not on something else. Any other outcome fails the build. On success the
# file MARCA is written.
#
# Arguments (-D): COMPILADOR, FUENTE, MARCA, CASOS, INCLUYE (directories
# joined by "|"), DEFINE (definitions joined by "|").

string(REPLACE "|" ";" incluye "${INCLUYE}")
string(REPLACE "|" ";" define "${DEFINE}")
set(opciones -std=c++20 -fsyntax-only -fPIC)
foreach(d IN LISTS incluye)
  if(d)
    list(APPEND opciones "-I${d}")
  endif()
endforeach()
foreach(d IN LISTS define)
  if(d)
    list(APPEND opciones "-D${d}")
  endif()
endforeach()

file(REMOVE "${MARCA}")
foreach(caso RANGE 0 ${CASOS})
  execute_process(COMMAND "${COMPILADOR}" ${opciones} -DCASO=${caso} "${FUENTE}"
                  RESULT_VARIABLE resultado OUTPUT_VARIABLE salida ERROR_VARIABLE errores)
  if(caso EQUAL 0)
    if(NOT resultado EQUAL 0)
      message(FATAL_ERROR "The script seal check cannot compile its allowed case:\n${errores}")
    endif()
  elseif(resultado EQUAL 0)
    message(FATAL_ERROR "A report script made of a value's bytes compiles (case ${caso} of ${FUENTE}): "
                        "the seal of reports/GuionSellado.h lets it through")
  elseif(NOT errores MATCHES "GuionReporte|TextoGuion")
    message(FATAL_ERROR "Case ${caso} of ${FUENTE} fails for a reason other than the script seal:\n${errores}")
  endif()
endforeach()
file(WRITE "${MARCA}" "")
