# design2 run whole: the biquad, its node levels over a cascade, the printer path, the failures.
add_program_test(design2_program_test design2_program_test.cc PROGRAMS design2)
