# Trainer move media: decoding and fitting every frame of the largest shipped GIF for the
# move rows and the preview. bench/pillow_media.py runs this and compares it with Pillow.
zorodiv_add_bench(media_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/media.cpp
  LIBS zorodiv_media)
