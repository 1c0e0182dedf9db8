zorodiv_add_bench(trainer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/trainer.cpp LIBS zorodiv_core)
