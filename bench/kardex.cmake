add_executable(bench_kardex kardex_bench.cpp)
target_link_libraries(bench_kardex PRIVATE vorlan_inventory vorlan_tablas vorlan_bench_ventanas)
# Its figures are held to no mark.
set_target_properties(bench_kardex PROPERTIES VORLAN_SIN_MARCAS ON)
