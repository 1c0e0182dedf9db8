# Trainer music, announcements and sound cues as MCI command strings.
target_sources(zorodiv_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/trainer_audio.cpp)
