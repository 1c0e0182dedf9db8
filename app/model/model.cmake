target_sources(zorodiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)

# Writes the shipped config.json and the factory profile files with the program's own writer:
#   zorodiv_write_defaults <source folder>
add_executable(zorodiv_write_defaults ${CMAKE_SOURCE_DIR}/tools/write-defaults/main.cpp)
target_link_libraries(zorodiv_write_defaults PRIVATE zorodiv_core)
