# coeffs run whole: listings, the results file, the printer copy, the closing question, failures.
add_program_test(coeffs_program_test coeffs_program_test.cc PROGRAMS coeffs)
