# Controller pictures: a cached request, a new size from the decoded source, decoding.
# bench/pillow_resize.py runs this and compares it with Pillow on the same picture.
zorodiv_add_bench(pictures_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  LIBS zorodiv_media)
