target_sources(zorodiv_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/editor_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotspot_editor.cpp)
