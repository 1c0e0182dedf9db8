# The trainer's GUI-free core: move library, recognition and the training session.
target_sources(zorodiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/training_session.cpp)
