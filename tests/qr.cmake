# qr run whole: its netlists in ngspice (Debian package ngspice), its standard values, op-amp
# needs, mask and failures; its picture rendered (librsvg2-bin, libpng-dev); its console in tmux.
add_library(qr_run STATIC qr/qr_run.cc)
target_public_headers(qr_run qr/qr_run.h)
target_link_libraries(qr_run PUBLIC program_run)
target_compile_definitions(qr_run PRIVATE EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")

add_program_test(qr_program_test qr_program_test.cc PROGRAMS qr choose design1 design2)
target_link_libraries(qr_program_test PRIVATE qr_run)
target_compile_definitions(qr_program_test PRIVATE PROJECT_VERSION="${PROJECT_VERSION}")

find_package(PNG REQUIRED)
add_program_test(qr_picture_test qr_picture_test.cc PROGRAMS qr)
target_link_libraries(qr_picture_test PRIVATE qr_run PNG::PNG)

add_program_test(qr_terminal_test qr_terminal_test.cc terminal_tmux.cc PROGRAMS qr)
target_link_libraries(qr_terminal_test PRIVATE qr_run)

add_program_test(qr_yield_test qr_yield_test.cc PROGRAMS qr)
target_link_libraries(qr_yield_test PRIVATE qr_run)

add_program_test(qr_dense_test qr_dense_test.cc PROGRAMS qr choose)
target_link_libraries(qr_dense_test PRIVATE qr_run synthesis)

# The whole road through the installed suite, once choose is part of it.
if(TARGET choose)
  add_program_test(road_test road_test.cc terminal_tmux.cc
                   PROGRAMS choose design1 design2 coeffs qr)
  target_compile_definitions(road_test PRIVATE CMAKE_COMMAND="${CMAKE_COMMAND}"
                             BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()

# How qr and choose end, and what they leave behind.
if(TARGET choose)
  add_program_test(endings_test endings_test.cc PROGRAMS qr choose design1)
  target_link_libraries(endings_test PRIVATE qr_run)
endif()

# Its count of unstable builds against one made apart from it (python3-scipy).
if(TARGET choose)
  find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_test(NAME qr_stability
           COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/qr_stability.py
                   $<TARGET_FILE:choose> $<TARGET_FILE:qr>)
endif()
