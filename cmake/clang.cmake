# Building with clang: cmake -DCMAKE_CXX_COMPILER=clang++-16 (15 or later).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    message(FATAL_ERROR
      "clang ${CMAKE_CXX_COMPILER_VERSION} is too old: tolvern needs clang 15 or later, "
      "since older ones lack std::source_location with libstdc++ 12 "
      "(e.g. -DCMAKE_CXX_COMPILER=clang++-16)")
  endif()
  # valgrind 3.19 (the constant-time check) cannot read DWARF 5, clang's
  # default; this only picks the version when -g asks for debug information.
  add_compile_options(-fdebug-default-version=4)
endif()
