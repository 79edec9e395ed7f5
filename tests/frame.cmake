# Whole-program tests of the frame: channels, prompts, the break, errors, printer and chaining.
add_executable(frameprobe ${CMAKE_CURRENT_SOURCE_DIR}/frameprobe.cc)
target_link_libraries(frameprobe PRIVATE common)
