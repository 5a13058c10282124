# One build of app_key.cpp with a given key, syntax only: the compiler must
# refuse it with the message expected, or accept it when none is expected.
# cmake -D COMPILER=... -D SOURCE=... -D INCLUDES=a|b -D KEY_X=... -D KEY_Y=...
#       [-D EXPECTED=...] -P compile_app_key.cmake
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
list(TRANSFORM include_dirs PREPEND -I)
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${include_dirs}
          "-DTOLVERN_APP_PUBLIC_KEY_X=\"${KEY_X}\"" "-DTOLVERN_APP_PUBLIC_KEY_Y=\"${KEY_Y}\"" ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECTED STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the key was refused:\n${output}")
  endif()
  message(STATUS "the key builds")
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "the key built; expected a refusal: ${EXPECTED}")
  endif()
  string(FIND "${output}" "static assertion failed" assertion)
  string(FIND "${output}" "${EXPECTED}" found)
  if(assertion EQUAL -1 OR found EQUAL -1)
    message(FATAL_ERROR "the compiler did not say \"${EXPECTED}\":\n${output}")
  endif()
  message(STATUS "refused: ${EXPECTED}")
endif()
