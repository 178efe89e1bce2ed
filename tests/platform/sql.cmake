vorlan_test(test_sql SOURCES db_comun.h sql_test.cpp sql_colacion_test.cpp LIBS vorlan_db)
