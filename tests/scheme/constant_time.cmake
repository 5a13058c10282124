# The constant-time check: the scheme's operations on secrets marked
# undefined, under memcheck, once for each set of kernels that valgrind can
# run (it has neither MULX/ADX nor AVX-512, so the portable field product runs
# in both; the table scan runs portable and with AVX2). Sanitizer builds
# cannot run under valgrind.
if(NOT TOLVERN_SANITIZE)
  add_executable(constant_time_check ${CMAKE_CURRENT_LIST_DIR}/constant_time_check.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../support/kernel_choice.cpp)
  target_include_directories(constant_time_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(constant_time_check PRIVATE tolvern_core)
  find_program(TOLVERN_VALGRIND valgrind)
  foreach(kernels portable avx2)
    set(name ConstantTime.SecretsUnderMemcheck.${kernels})
    if(TOLVERN_VALGRIND)
      add_test(NAME ${name}
               COMMAND ${TOLVERN_VALGRIND} --tool=memcheck --error-exitcode=1 --track-origins=yes
                       $<TARGET_FILE:constant_time_check>)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT TOLVERN_TEST_KERNELS=${kernels})
    else()
      message(WARNING "valgrind not found: the constant-time check will fail")
      add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E false)
    endif()
  endforeach()
endif()
