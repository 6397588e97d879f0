# The stand-in face goes with the game's files (fonts/ beside Graph/ and music/), for a system
# where fontconfig finds no face that opens. Copied from the Debian package at build time; the .deb
# links to that package's face instead (cmake/PackageStaging.cmake).
find_file(GACHADIVE_FONT_FILE RocknRollOne-Regular.ttf
  PATHS /usr/share/fonts/truetype/rocknroll NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT GACHADIVE_FONT_FILE)
  message(FATAL_ERROR "RocknRollOne-Regular.ttf not found: install the Debian package fonts-rocknroll")
endif()
set(shipped_font ${CMAKE_BINARY_DIR}/fonts/RocknRollOne-Regular.ttf)
add_custom_command(OUTPUT ${shipped_font}
  COMMAND ${CMAKE_COMMAND} -E copy ${GACHADIVE_FONT_FILE} ${shipped_font}
  DEPENDS ${GACHADIVE_FONT_FILE}
  COMMENT "Shipping the stand-in font face")
add_custom_target(gachadive_font ALL DEPENDS ${shipped_font})
add_dependencies(gachadive_assets gachadive_font)
