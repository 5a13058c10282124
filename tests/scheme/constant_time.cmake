# The constant-time check: the scheme's operations on secrets marked
# undefined, under memcheck, once for each set of kernels that valgrind can
# run: the portable ones, the AVX2 table scan, the MULX/ADX field product and
# both together. Valgrind executes MULX/ADX but its CPUID hides ADX, so those
# runs force it (support/kernel_choice.hpp); it has no AVX-512 at all.
# Sanitizer builds cannot run under valgrind.
if(NOT TOLVERN_SANITIZE)
  add_executable(constant_time_check ${CMAKE_CURRENT_LIST_DIR}/constant_time_check.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../support/kernel_choice.cpp)
  target_include_directories(constant_time_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(constant_time_check PRIVATE tolvern_core)
  find_program(TOLVERN_VALGRIND valgrind)
  # test name suffix = TOLVERN_TEST_KERNELS = the field product and the table
  # scan the run must get (it fails when others run)
  foreach(run "portable=portable=portable=portable" "avx2=avx2=portable=avx2" "mulx=force:bmi2_adx=mulx=portable"
              "mulx_avx2=force:bmi2_adx,avx2=mulx=avx2")
    string(REPLACE "=" ";" run "${run}")
    list(GET run 0 suffix)
    list(GET run 1 kernels)
    list(GET run 2 field)
    list(GET run 3 scan)
    set(name ConstantTime.SecretsUnderMemcheck.${suffix})
    if(TOLVERN_VALGRIND)
      add_test(NAME ${name}
               COMMAND ${TOLVERN_VALGRIND} --tool=memcheck --error-exitcode=1 --track-origins=yes
                       $<TARGET_FILE:constant_time_check> --field ${field} --scan ${scan})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "TOLVERN_TEST_KERNELS=${kernels}")
    else()
      message(WARNING "valgrind not found: the constant-time check will fail")
      add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E false)
    endif()
  endforeach()
endif()
