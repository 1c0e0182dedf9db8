# Trainer move media: every frame of a GIF or still with its delay, fitted, composed and cached.
target_sources(zorodiv_media PRIVATE ${CMAKE_CURRENT_LIST_DIR}/animated_media.cpp)
