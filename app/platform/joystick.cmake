# Joystick access by the winmm names: winmm itself on Windows, SDL2 elsewhere.
target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/joystick_text.cpp)
if(WIN32)
  target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/joystick_win32.cpp)
else()
  target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/joystick_sdl.cpp)
endif()
