# UTF-8 code points for the text conversions of the facades.
target_sources(zorodiv_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/unicode.cpp)
