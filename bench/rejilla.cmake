add_executable(bench_rejilla rejilla_bench.cpp)
target_link_libraries(bench_rejilla PRIVATE vorlan_ui vorlan_db vorlan_bench_ventanas)
# Its figures are held to no mark.
set_target_properties(bench_rejilla PROPERTIES VORLAN_SIN_MARCAS ON)
