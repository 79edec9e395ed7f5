# coeffs run whole: listings, the results file, the printer copy, the closing question, failures.
add_program_test(coeffs_program_test coeffs_program_test.cc PROGRAMS coeffs)
add_program_test(coeffs_disk_test coeffs_disk_test.cc PROGRAMS coeffs)
