# The overlay's per-change and per-poll drawing work.
zorodiv_add_bench(overlay_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/overlay.cpp
  LIBS zorodiv_gui)
