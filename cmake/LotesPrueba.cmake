# The ctest entries of one test program, made each time ctest reads the
# tests (tests/CMakeLists.txt has every program's CTestTestfile include this):
# the program lists its cases (--gtest_list_tests) and the cases of each
# suite run in lots of at most CASOS, one process per lot. Starting a test
# program, its first window, table and font costs more than most cases, so
# light cases share a process; a lot runs its cases in the program's order,
# as a whole run of the program would. The cases of the suites named in
# SOLAS (those that start, stop or kill other stations: seconds each) run
# one per process, so that no entry comes near the time limit on a busy
# machine.
#
# An entry is named as its case ("Suite.Caso"), as its suite when the suite
# is one lot ("Suite.*"), or as its suite and lot ("Suite.* (2 de 5)"); a
# failing lot's output names the cases that failed. To run one case alone:
#   <program> --gtest_filter=Suite.Caso
#
# Variables set by the including file:
#   NOMBRE, PROGRAMA    the test program and its file
#   CARPETA             its working folder
#   PLATAFORMA          QT_QPA_PLATFORM for its entries
#   LIMITE              ctest's time limit of each entry
#   CASOS               cases per lot
#   SOLAS               suites whose cases run alone, separated by commas
#   COMANDO_CMAKE       cmake itself

if(NOT EXISTS "${PROGRAMA}")
  add_test("${NOMBRE}: falta el programa de pruebas" "${COMANDO_CMAKE}" -E false)
  return()
endif()

execute_process(
  COMMAND "${COMANDO_CMAKE}" -E env QT_QPA_PLATFORM=offscreen "${PROGRAMA}" --gtest_list_tests
  WORKING_DIRECTORY "${CARPETA}"
  OUTPUT_VARIABLE salida
  ERROR_VARIABLE errores
  RESULT_VARIABLE fin
  TIMEOUT 120)
if(NOT fin STREQUAL "0")
  message(WARNING "${PROGRAMA} --gtest_list_tests: ${fin}\n${errores}")
  add_test("${NOMBRE}: no se pudieron listar sus casos" "${COMANDO_CMAKE}" -E false)
  return()
endif()

# Comments (# GetParam() = ...) may hold any character; names hold only
# letters, digits, '_' and '/'.
string(REGEX REPLACE "[ ]+#[^\n]*" "" salida "${salida}")
string(REGEX REPLACE "[][;]" "" salida "${salida}")
string(REPLACE "," ";" solas "${SOLAS}")

# Writes the entry of `casos` (full names) of `suite`, lot `lote` of `lotes`.
function(vorlan_entrada suite lote lotes casos)
  list(LENGTH casos cuantos)
  if(cuantos EQUAL 1)
    set(nombre "${casos}")
    set(filtro "${casos}")
  elseif(lotes EQUAL 1)
    set(nombre "${suite}.*")
    set(filtro "${suite}.*")
  else()
    set(nombre "${suite}.* (${lote} de ${lotes})")
    string(REPLACE ";" ":" filtro "${casos}")
  endif()
  add_test("${nombre}" "${PROGRAMA}" "--gtest_filter=${filtro}")
  set_tests_properties("${nombre}" PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${PLATAFORMA}"
    TIMEOUT "${LIMITE}"
    WORKING_DIRECTORY "${CARPETA}")
endfunction()

# Writes the entries of `suite` with its cases.
function(vorlan_entradas_suite suite casos)
  if(NOT casos)
    return()
  endif()
  list(LENGTH casos cuantos)
  list(FIND solas "${suite}" sola)
  if(sola GREATER -1)
    foreach(caso ${casos})
      vorlan_entrada("${suite}" 1 1 "${caso}")
    endforeach()
    return()
  endif()
  math(EXPR lotes "(${cuantos} + ${CASOS} - 1) / ${CASOS}")
  set(lote 0)
  set(desde 0)
  while(desde LESS cuantos)
    math(EXPR lote "${lote} + 1")
    list(SUBLIST casos ${desde} ${CASOS} parte)
    vorlan_entrada("${suite}" ${lote} ${lotes} "${parte}")
    math(EXPR desde "${desde} + ${CASOS}")
  endwhile()
endfunction()

string(REGEX MATCHALL "[^\n]+" lineas "${salida}")
set(suite "")
set(casos "")
foreach(linea ${lineas})
  if(linea MATCHES "^([^ ]+)\\.$")
    vorlan_entradas_suite("${suite}" "${casos}")
    set(suite "${CMAKE_MATCH_1}")
    set(casos "")
  elseif(linea MATCHES "^  ([^ ]+)$" AND suite)
    list(APPEND casos "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
vorlan_entradas_suite("${suite}" "${casos}")
