# The suite as users meet it: the command line, the installed files, and the programs on a real
# terminal (tmux panes at 80x24 and 40x24).
add_program_test(terminal_session_test terminal_session.cc terminal_tmux.cc PROGRAMS design1 coeffs)
add_program_test(terminal_screen_test terminal_screen.cc terminal_tmux.cc PROGRAMS design1)
add_program_test(terminal_arguments_test terminal_arguments.cc PROGRAMS design1 design2 coeffs)
target_compile_definitions(terminal_arguments_test PRIVATE PROJECT_VERSION="${PROJECT_VERSION}")
add_program_test(terminal_install_test terminal_install.cc PROGRAMS design1 design2 coeffs qr choose)
target_compile_definitions(terminal_install_test PRIVATE PROJECT_VERSION="${PROJECT_VERSION}"
  CMAKE_COMMAND="${CMAKE_COMMAND}" BUILD_DIR="${CMAKE_BINARY_DIR}")
