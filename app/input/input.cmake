# Joystick manager, input interpretation and calibration.
target_sources(zorodiv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/joystick_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_interpreter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calibration.cpp)
