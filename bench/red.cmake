add_executable(bench_red red_bench.cpp)
target_link_libraries(bench_red PRIVATE vorlan_pos vorlan_tablas benchmark::benchmark ${CMAKE_DL_LIBS})
# The program's own stand-ins for the C library's file calls (the counting
# seam) serve the shared libraries' calls too.
set_target_properties(bench_red PROPERTIES ENABLE_EXPORTS ON)
# Measures a folder of a network mount too ($VORLAN_BENCH_RED).
set_target_properties(bench_red PROPERTIES VORLAN_MIDE_RED ON)
