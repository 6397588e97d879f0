# The language level and warnings every target of the game is compiled with, carried by one
# interface target that the game's library passes on to everything linking it.
option(GACHADIVE_WERROR "Treat compiler warnings as errors" OFF)

add_library(gachadive_build_flags INTERFACE)
target_compile_features(gachadive_build_flags INTERFACE cxx_std_20)
target_compile_options(gachadive_build_flags INTERFACE
  -Wall -Wextra -Wpedantic
  $<$<BOOL:${GACHADIVE_WERROR}>:-Werror>)
