# Whole-program tests of the frame: channels, prompts, the break, errors, printer and chaining.
add_executable(frameprobe ${CMAKE_CURRENT_SOURCE_DIR}/frameprobe.cc)
target_link_libraries(frameprobe PRIVATE common platform)

add_library(frame_session STATIC ${CMAKE_CURRENT_SOURCE_DIR}/frame_session.cc)
target_link_libraries(frame_session PUBLIC program_run)

add_program_test(frame_program_test ${CMAKE_CURRENT_SOURCE_DIR}/frame_program_test.cc
  PROGRAMS frameprobe)
target_link_libraries(frame_program_test PRIVATE frame_session)

add_program_test(frame_terminal_test ${CMAKE_CURRENT_SOURCE_DIR}/frame_terminal_test.cc
  PROGRAMS frameprobe)
target_link_libraries(frame_terminal_test PRIVATE frame_session)
