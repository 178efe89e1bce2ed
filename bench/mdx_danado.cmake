add_executable(bench_mdx_danado mdx_danado_bench.cpp)
target_link_libraries(bench_mdx_danado PRIVATE vorlan_db vorlan_bench_principal)
# The mutations are those of the table layer's tests (support/MutacionesMdx.h).
target_include_directories(bench_mdx_danado PRIVATE ${CMAKE_SOURCE_DIR}/tests)
