# A smoke case of the suite: runs a benchmark program once at its smallest
# size ($VORLAN_BENCH_MINIMO, bench/tamano_bench.h), every case for as few
# iterations as the case allows, and checks what it printed: it ends well,
# every case ran without an error and printed its counters, and the program
# printed the marks its figures are held to (counters "marca_..."), unless
# it has none. No figure is judged: a run this small measures nothing.
#
#   cmake -DPROGRAMA=<program> -DCARPETA=<work folder> [-DSIN_MARCAS=ON]
#         [-DRED=ON] -P HumoBench.cmake
#
# CARPETA is made anew for the run; with RED it also stands for the network
# folder the program measures ($VORLAN_BENCH_RED).

foreach(requerida PROGRAMA CARPETA)
  if(NOT DEFINED ${requerida})
    message(FATAL_ERROR "HumoBench.cmake: falta -D${requerida}")
  endif()
endforeach()

file(REMOVE_RECURSE "${CARPETA}")
file(MAKE_DIRECTORY "${CARPETA}")
set(ENV{VORLAN_BENCH_MINIMO} 1)
set(ENV{QT_QPA_PLATFORM} offscreen)
unset(ENV{VORLAN_BENCH_DATOS})
if(RED)
  set(ENV{VORLAN_BENCH_RED} "${CARPETA}")
else()
  unset(ENV{VORLAN_BENCH_RED})
endif()

execute_process(
  COMMAND "${PROGRAMA}" --benchmark_min_time=0 --benchmark_color=false
  WORKING_DIRECTORY "${CARPETA}"
  OUTPUT_VARIABLE salida
  ERROR_VARIABLE errores
  RESULT_VARIABLE fin)
# What it printed, for the test's log.
message("${salida}")
if(errores)
  message("${errores}")
endif()

if(NOT fin STREQUAL "0")
  message(FATAL_ERROR "${PROGRAMA} no terminó bien: ${fin}")
endif()
# One row per case: its name, its times and iterations, its counters
# (name=value) or the error that stopped it.
string(REGEX MATCHALL "(^|\n)BM_[^\n]*" filas "${salida}")
if(NOT filas)
  message(FATAL_ERROR "${PROGRAMA} no corrió ningún caso")
endif()
foreach(fila ${filas})
  string(STRIP "${fila}" fila)
  if(fila MATCHES "ERROR OCCURRED")
    message(FATAL_ERROR "Un caso terminó en error: ${fila}")
  endif()
  if(NOT fila MATCHES " [^ =]+=[^ ]")
    message(FATAL_ERROR "Un caso no dio sus cifras: ${fila}")
  endif()
endforeach()
if(NOT SIN_MARCAS AND NOT salida MATCHES "(^|\n)BM_[^\n]* marca_[^ =]*=")
  message(FATAL_ERROR "${PROGRAMA} no dio las marcas de sus cifras (contadores marca_...)")
endif()
file(REMOVE_RECURSE "${CARPETA}")
