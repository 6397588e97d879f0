# The web build's SDL2, SDL2_image, SDL2_mixer and SDL2_ttf: static libraries built with
# emscripten from Debian's sources (tools/web/build-libraries), found through their CMake
# packages in the prefix that CMAKE_FIND_ROOT_PATH names. pkg-config would find the host's.
# The page has no fontconfig and no X11: the game's shipped face is its font.
add_compile_definitions(GACHADIVE_NO_FONTCONFIG)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)

# Emscripten's own SDL 1 (headers and JavaScript) must not stand in for them.
add_compile_options(-sUSE_SDL=0)
add_link_options(-sUSE_SDL=0)

# The files the build reads from the host (the soundfont, the shipped font) are found there too,
# after the prefix.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# Under the name the desktop build's pkg-config target has, so the platform links either alike.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2_image::SDL2_image-static
  SDL2::SDL2-static)

# The runner's JSON library is header-only: the host's headers serve the web build too, seen
# through a folder of their own, since all of /usr/include would hand emscripten the host's C
# library. Its package, found below, then only checks the version.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${host_headers})
set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json CACHE PATH "nlohmann_json's CMake package")
