# The suite as users meet it: the command line, the installed files, and the programs on a real
# terminal (tmux panes at 80x24 and 40x24).
add_program_test(terminal_session_test terminal_session.cc terminal_tmux.cc PROGRAMS design1)
add_program_test(terminal_screen_test terminal_screen.cc terminal_tmux.cc PROGRAMS design1)
