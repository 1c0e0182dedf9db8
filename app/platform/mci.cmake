# MCI command strings by the winmm name: winmm itself on Windows, SDL2_mixer elsewhere.
target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mci_facade.cpp)
if(WIN32)
  target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mci_win32.cpp)
else()
  target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mci_sdl.cpp)
endif()
