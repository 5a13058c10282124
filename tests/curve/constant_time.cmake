# The constant-time check: the multiplication with secret scalars marked
# undefined, under memcheck. Sanitizer builds cannot run under valgrind.
if(NOT TOLVERN_SANITIZE)
  add_executable(constant_time_check ${CMAKE_CURRENT_LIST_DIR}/constant_time_check.cpp)
  target_link_libraries(constant_time_check PRIVATE tolvern_core)
  find_program(TOLVERN_VALGRIND valgrind)
  if(TOLVERN_VALGRIND)
    add_test(NAME ConstantTime.SecretScalarsUnderMemcheck
             COMMAND ${TOLVERN_VALGRIND} --tool=memcheck --error-exitcode=1 --track-origins=yes
                     $<TARGET_FILE:constant_time_check>)
  else()
    message(WARNING "valgrind not found: the constant-time check will fail")
    add_test(NAME ConstantTime.SecretScalarsUnderMemcheck
             COMMAND ${CMAKE_COMMAND} -E echo "valgrind is required for this check")
    set_tests_properties(ConstantTime.SecretScalarsUnderMemcheck PROPERTIES WILL_FAIL ON)
  endif()
endif()
