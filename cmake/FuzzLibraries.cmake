# The fuzzers' SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and freetype: static libraries built from
# Debian's sources with clang, instrumented for libFuzzer and AddressSanitizer
# (fuzz/build-libraries), found in the prefix GACHADIVE_FUZZ_LIBRARIES names and nowhere else:
# Debian's own would build and run, but the fuzzers would see none of their decoding.
set(GACHADIVE_FUZZ_LIBRARIES "" CACHE PATH "Prefix of the instrumented library stack (fuzz/build-libraries)")
if(NOT EXISTS "${GACHADIVE_FUZZ_LIBRARIES}/.complete")
  message(FATAL_ERROR "GACHADIVE_FUZZ needs the instrumented library stack: "
                      "-DGACHADIVE_FUZZ_LIBRARIES=\"$(fuzz/build-libraries)\"")
endif()
# freetype, which SDL2_ttf's package asks for, is found through the prefix path first.
list(PREPEND CMAKE_PREFIX_PATH ${GACHADIVE_FUZZ_LIBRARIES})
foreach(package IN ITEMS SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  find_package(${package} CONFIG REQUIRED PATHS ${GACHADIVE_FUZZ_LIBRARIES} NO_DEFAULT_PATH)
endforeach()

# Under the name the game's build gives SDL, so that platform/ links it the same way. Only the
# files library is built: the stack has no video, so the window would not link.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2_image::SDL2_image-static
  SDL2::SDL2-static)
