# The window icon, built into the game: assets/icon/gachadive.svg drawn at 128 px (sharp in window
# lists and task switchers, 64 KB of pixels on the window) and made into the bytes that
# platform/window/Window.cpp includes.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(generated_sources ${CMAKE_BINARY_DIR}/generated)
# Cached: the tests compare the window's icon with it.
set(WINDOW_ICON_PNG ${generated_sources}/window-icon.png CACHE INTERNAL "")
set(window_icon_bytes ${generated_sources}/WindowIconPng.inc)
add_custom_command(
  OUTPUT ${WINDOW_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_sources}
  COMMAND ${RSVG_CONVERT} -w 128 -h 128 -o ${WINDOW_ICON_PNG}
          ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
  COMMENT "Drawing the window icon")
add_custom_command(
  OUTPUT ${window_icon_bytes}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${WINDOW_ICON_PNG} -DOUTPUT=${window_icon_bytes}
          -P ${CMAKE_SOURCE_DIR}/cmake/BytesAsSource.cmake
  DEPENDS ${WINDOW_ICON_PNG} ${CMAKE_SOURCE_DIR}/cmake/BytesAsSource.cmake
  COMMENT "Building the window icon into the game")
target_sources(gachadive_platform_window PRIVATE ${window_icon_bytes})
target_include_directories(gachadive_platform_window PRIVATE ${generated_sources})
