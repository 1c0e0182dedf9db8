# Frame delays, looping frames and the preview's play-once state of the trainer's move media.
target_sources(zorodiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/media_timing.cpp)
