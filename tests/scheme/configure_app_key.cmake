# One configure of the whole project with a given x of the built-in key: it
# must stop with the message expected, before anything reaches the compiler.
# The binary directory is made afresh and removed afterwards.
# cmake -D SOURCE_DIR=... -D BINARY_DIR=... -D GENERATOR=... -D COMPILER=... [-D PYTHON=...]
#       -D KEY_X=... -D EXPECTED=... -P configure_app_key.cmake
set(python_option)
if(PYTHON)
  set(python_option "-DPython3_EXECUTABLE=${PYTHON}")
endif()
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
          "-DCMAKE_CXX_COMPILER=${COMPILER}" ${python_option} "-DTOLVERN_APP_PUBLIC_KEY_X=${KEY_X}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(REMOVE_RECURSE "${BINARY_DIR}")
if(result EQUAL 0)
  message(FATAL_ERROR "the project configured; expected a refusal: ${EXPECTED}")
endif()
string(FIND "${output}" "${EXPECTED}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the configure step did not say \"${EXPECTED}\":\n${output}")
endif()
message(STATUS "refused: ${EXPECTED}")
