# One input round of the main loop against an SDL virtual pad.
zorodiv_add_bench(main_loop_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_loop.cpp
          ${CMAKE_SOURCE_DIR}/tests/input/virtual_pad.cpp
          ${CMAKE_SOURCE_DIR}/tests/support/test_support.cpp
  LIBS zorodiv_core)
target_include_directories(main_loop_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
