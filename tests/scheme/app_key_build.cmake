# The built-in key is refused when app_key.cpp is compiled, whatever configured
# the build: one compilation per fault, each checked for the compiler's
# message, and one of a valid key other than the default (7 g), which builds.
set(seven_g_x
  "7872963dad96b75c4e85aa67cbd8fa8301c4f3045d76d6402e5528c3136598740e666d7d151f3d7b1734ecebf99f761c82be8422dfadd1d6e68abfc1b7d256e0")
set(seven_g_y
  "865ecff570b8b524def19f05081e55073f7e1d193ea82e68f84ebfcb8ee6af9e0c5c6c48d12c6179f6dd318a6d6b9c5d3e91b75ca589c9447e1a8c1a38755e5a")
set(seven_g_y_plus_1
  "865ecff570b8b524def19f05081e55073f7e1d193ea82e68f84ebfcb8ee6af9e0c5c6c48d12c6179f6dd318a6d6b9c5d3e91b75ca589c9447e1a8c1a38755e5b")
# g with x written as 3 + p: the same point modulo p, unreduced.
set(g_x_plus_p
  "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffdca")
set(g_y
  "7503cfe87a836ae3a61b8816e25450e6ce5e1c93acf1abc1778064fdcbefa921df1626be4fd036e93d75e6a50e3a41e98028fe5fc235f5b889a589cb5215f2a4")
set(p
  "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffdc7")
string(REPEAT "0" 128 zero)
string(TOUPPER "${seven_g_x}" seven_g_x_upper)
string(TOUPPER "${seven_g_y}" seven_g_y_upper)
string(SUBSTRING "${seven_g_x}" 0 127 seven_g_x_short)

function(app_key_build name x y expected)
  add_test(NAME AppKeyBuild.${name}
    COMMAND ${CMAKE_COMMAND}
      -D COMPILER=${CMAKE_CXX_COMPILER}
      -D SOURCE=${PROJECT_SOURCE_DIR}/src/scheme/app_key.cpp
      "-D INCLUDES=$<JOIN:$<TARGET_PROPERTY:tolvern_core,INCLUDE_DIRECTORIES>,|>"
      -D KEY_X=${x} -D KEY_Y=${y} "-D EXPECTED=${expected}"
      -P ${CMAKE_CURRENT_LIST_DIR}/compile_app_key.cmake)
endfunction()

app_key_build(XNotBelowP ${g_x_plus_p} ${g_y} "TOLVERN_APP_PUBLIC_KEY_X is not below p")
app_key_build(YNotBelowP ${seven_g_x} ${p} "TOLVERN_APP_PUBLIC_KEY_Y is not below p")
app_key_build(NotOnTheCurve ${seven_g_x} ${seven_g_y_plus_1}
  "(TOLVERN_APP_PUBLIC_KEY_X, TOLVERN_APP_PUBLIC_KEY_Y) is not on the curve")
app_key_build(ThePointZero ${zero} ${zero}
  "(TOLVERN_APP_PUBLIC_KEY_X, TOLVERN_APP_PUBLIC_KEY_Y) is the point (0, 0)")
app_key_build(NotLowercaseHex ${seven_g_x_upper} ${seven_g_y}
  "TOLVERN_APP_PUBLIC_KEY_X is not 128 lowercase hexadecimal digits")
app_key_build(YNotLowercaseHex ${seven_g_x} ${seven_g_y_upper}
  "TOLVERN_APP_PUBLIC_KEY_Y is not 128 lowercase hexadecimal digits")
app_key_build(XOf127Digits ${seven_g_x_short} ${seven_g_y}
  "TOLVERN_APP_PUBLIC_KEY_X is not 128 lowercase hexadecimal digits")
app_key_build(SevenGBuilds ${seven_g_x} ${seven_g_y} "")

# The configure step refuses a malformed key before the compiler sees it.
add_test(NAME AppKeyBuild.ConfigureRefusesNotLowercaseHex
  COMMAND ${CMAKE_COMMAND}
    -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -D BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}/app_key_configure
    "-D GENERATOR=${CMAKE_GENERATOR}"
    -D COMPILER=${CMAKE_CXX_COMPILER}
    "-D PYTHON=${Python3_EXECUTABLE}"
    -D KEY_X=${seven_g_x_upper}
    "-D EXPECTED=TOLVERN_APP_PUBLIC_KEY_X must be 128 lowercase hexadecimal digits"
    -P ${CMAKE_CURRENT_LIST_DIR}/configure_app_key.cmake)
