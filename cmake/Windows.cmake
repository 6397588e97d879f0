# The Windows game, cross-built with mingw-w64 (cmake/MinGWToolchain.cmake) against the static
# library stack that tools/windows/build-libraries makes from Debian's sources; the stack's prefix
# comes in CMAKE_FIND_ROOT_PATH. tools/build-windows does all of it.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)

# Under the name the Linux build's pkg-config gives SDL, so that platform/ links it the same way.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2_image::SDL2_image-static
  SDL2::SDL2-static)

# No fontconfig on Windows: the face shipped beside the game is the one it draws with.
add_compile_definitions(GACHADIVE_NO_FONTCONFIG)

# nlohmann's JSON, for the scripted runner's traces, is headers only: the host's, reached through
# a folder that holds nothing else, since the rest of the host's /usr/include is not for Windows.
# find_package(nlohmann_json) then takes this target for its own.
find_path(NLOHMANN_JSON_FOLDER nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT NLOHMANN_JSON_FOLDER)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install the Debian package nlohmann-json3-dev")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-headers)
file(CREATE_LINK ${NLOHMANN_JSON_FOLDER}/nlohmann ${CMAKE_BINARY_DIR}/host-headers/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
