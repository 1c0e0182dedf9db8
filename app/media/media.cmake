target_sources(zorodiv_media PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_cache.cpp)
