# choose run whole: its filters against mpmath and scipy.signal, its orders against scipy's, the
# bundled examples rewritten.
# Debian's own python3 (the packages python3-mpmath and python3-scipy), not one found first on
# PATH.
find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
# The grids over many designs are named Slow...: the sanitizer build leaves them out.
foreach(part mpmath scipy orders examples)
  set(name choose_reference_${part})
  if(part MATCHES "^(mpmath|orders)$")
    set(name SlowChooseReference.${part})
  endif()
  add_test(NAME ${name}
           COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/choose_reference.py
                   $<TARGET_FILE:choose> ${PROJECT_SOURCE_DIR}/examples ${part})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endforeach()
add_test(NAME SlowChoosePrograms.Grid
         COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/choose_programs.py
                 $<TARGET_FILE:choose> $<TARGET_FILE:design1> $<TARGET_FILE:design2>
                 $<TARGET_FILE:coeffs>)
set_tests_properties(SlowChoosePrograms.Grid PROPERTIES TIMEOUT 600)
add_program_test(choose_program_test choose_program_test.cc PROGRAMS choose qr)
target_compile_definitions(choose_program_test PRIVATE PROJECT_VERSION="${PROJECT_VERSION}"
  EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
add_program_test(choose_terminal_test choose_terminal.cc terminal_tmux.cc PROGRAMS choose design1)
add_program_test(choose_corpus_test choose_corpus_test.cc
                 PROGRAMS choose design1 design2 coeffs qr)
target_compile_definitions(choose_corpus_test PRIVATE EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
add_test(NAME choose_sweep
         COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/choose_sweep.py
                 $<TARGET_FILE:choose> $<TARGET_FILE:design1> $<TARGET_FILE:design2>
                 $<TARGET_FILE:coeffs>)
set_tests_properties(choose_sweep PROPERTIES TIMEOUT 600)
