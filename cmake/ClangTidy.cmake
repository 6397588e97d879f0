# clang-tidy over the game's own sources while they compile, with the checks in .clang-tidy.
option(GACHADIVE_CLANG_TIDY "Check the game's sources with clang-tidy while compiling" OFF)

if(GACHADIVE_CLANG_TIDY)
  find_program(CLANG_TIDY_PROGRAM NAMES clang-tidy clang-tidy-14)
  if(NOT CLANG_TIDY_PROGRAM)
    message(FATAL_ERROR "GACHADIVE_CLANG_TIDY needs clang-tidy: apt-get install clang-tidy")
  endif()
endif()

# Checks the target's sources with clang-tidy when GACHADIVE_CLANG_TIDY is on.
function(gachadive_clang_tidy target)
  if(GACHADIVE_CLANG_TIDY)
    set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "${CLANG_TIDY_PROGRAM}")
  endif()
endfunction()
