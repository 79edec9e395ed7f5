# design1 run whole: whole filters on screen and printer, the worked sections, the failures.
add_program_test(design1_program_test design1_program_test.cc PROGRAMS design1)
