# The built-in verifying key. The default belongs to a test scalar whose value
# is public (the tests hold it); a deployment sets its own point here. The
# form is checked here too, before the text becomes a string literal on the
# compiler's command line, where a stray quote would give an error that names
# nothing; the compiler checks the form again and the point (app_key.cpp).
set(tolvern_default_app_key_x
  "3d65328d62fd6e5dbc175fcb65a46101c1802f7f461cdf20218010b42c1f4122c854a07d20608d9cd09f074d4aefa5e5db7c14b97144aa14c652e1d9675af0d7")
set(tolvern_default_app_key_y
  "3f0e2149b7506d0feac1a62257915326fd801b385d63b595bcc0fcaa85befa2bd07a3dc502cf6903dd366eb845948431781442a62865df38d6fc7ace4c50cfe8")
set(TOLVERN_APP_PUBLIC_KEY_X "${tolvern_default_app_key_x}"
  CACHE STRING "x of the built-in verifying key: 128 lowercase hexadecimal digits")
set(TOLVERN_APP_PUBLIC_KEY_Y "${tolvern_default_app_key_y}"
  CACHE STRING "y of the built-in verifying key: 128 lowercase hexadecimal digits")
foreach(coordinate TOLVERN_APP_PUBLIC_KEY_X TOLVERN_APP_PUBLIC_KEY_Y)
  if(NOT ${coordinate} MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${coordinate} must be 128 lowercase hexadecimal digits")
  endif()
  string(LENGTH "${${coordinate}}" length)
  if(NOT length EQUAL 128)
    message(FATAL_ERROR "${coordinate} must be 128 lowercase hexadecimal digits, not ${length}")
  endif()
endforeach()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/scheme/app_key.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TOLVERN_APP_PUBLIC_KEY_X="${TOLVERN_APP_PUBLIC_KEY_X}"
  TOLVERN_APP_PUBLIC_KEY_Y="${TOLVERN_APP_PUBLIC_KEY_Y}")
# Only with the default key do the tests know its scalar.
if(TOLVERN_APP_PUBLIC_KEY_X STREQUAL tolvern_default_app_key_x AND
   TOLVERN_APP_PUBLIC_KEY_Y STREQUAL tolvern_default_app_key_y)
  set_property(GLOBAL PROPERTY TOLVERN_DEFAULT_APP_KEY 1)
else()
  set_property(GLOBAL PROPERTY TOLVERN_DEFAULT_APP_KEY 0)
endif()
