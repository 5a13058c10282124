# libFuzzer targets (tests/fuzz): clang only. The whole build then carries
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage
# instrumentation, so that the library's own branches guide the inputs.
option(TOLVERN_BUILD_FUZZ "Build the libFuzzer targets (clang 15 or later)" OFF)
if(TOLVERN_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOLVERN_BUILD_FUZZ needs clang (libFuzzer), e.g. -DCMAKE_CXX_COMPILER=clang++-16")
  endif()
  # The tests' memory checks replace free or run under valgrind, and the
  # module would need the sanitizer runtime preloaded into Python.
  if(TOLVERN_BUILD_TESTS OR TOLVERN_BUILD_BINDING OR TOLVERN_SANITIZE)
    message(FATAL_ERROR "TOLVERN_BUILD_FUZZ needs a build directory of its own: "
      "-DTOLVERN_BUILD_TESTS=OFF -DTOLVERN_BUILD_BINDING=OFF -DTOLVERN_SANITIZE=OFF (scripts/fuzz.sh does this)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
