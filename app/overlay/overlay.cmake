target_sources(zorodiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp)
target_sources(zorodiv_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/overlay_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay_window.cpp)
set_target_properties(zorodiv_gui PROPERTIES AUTORCC ON)
target_sources(zorodiv_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/resources/overlay.qrc)
