# Generated controller drawing, rounded rectangles and the boot screen.
target_sources(zorodiv_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/controller_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/boot_screen.cpp)
