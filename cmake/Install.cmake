# What `cmake --install` puts where, and the .deb and .tar.gz that CPack makes of it in a package
# build (tools/package). The game goes in games/, where Debian keeps games, and finds its installed
# files as ../share/gachadive/ beside its own executable, so the tree works under any prefix.
include(GNUInstallDirs)

set(dist_sources ${CMAKE_SOURCE_DIR}/dist)
set(dist_built ${CMAKE_BINARY_DIR}/dist)

# The icon's 256 px PNG, the compressed man page and changelog: built, never committed.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${dist_built}/gachadive.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_built}
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ${dist_built}/gachadive.png
          ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
  COMMENT "Drawing the 256 px icon")
foreach(page gachadive.6 changelog)
  add_custom_command(
    OUTPUT ${dist_built}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_built}
    COMMAND ${GZIP} -9 -n -c ${dist_sources}/${page} > ${dist_built}/${page}.gz
    DEPENDS ${dist_sources}/${page}
    COMMENT "Compressing ${page}")
endforeach()
add_custom_target(gachadive_dist ALL
  DEPENDS ${dist_built}/gachadive.png ${dist_built}/gachadive.6.gz ${dist_built}/changelog.gz)

install(TARGETS gachadive RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_BINARY_DIR}/Graph ${CMAKE_BINARY_DIR}/img ${CMAKE_BINARY_DIR}/music
                  ${CMAKE_BINARY_DIR}/sfx ${CMAKE_BINARY_DIR}/fonts
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gachadive)
install(FILES ${dist_sources}/gachadive.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist_sources}/io.github.gachadive.gachadive.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${dist_built}/gachadive.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${dist_built}/gachadive.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${dist_sources}/copyright ${dist_built}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gachadive)

# Packages come from package builds only: a developer build's game also looks into its build tree.
if(NOT GACHADIVE_PACKAGE)
  return()
endif()
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME gachadive)
set(CPACK_PACKAGE_VENDOR "The Gacha Dive developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "underwater arcade game with prize draws")
set(CPACK_PACKAGE_DESCRIPTION "Steer a diver through a side-scrolling reef ten screens wide,
collect cards and orbs worth stones, catch bubbles before the air runs out
and keep clear of the squid and the submarine. At the end of the reef the
stones are spent on prize draws, revealed card by card. Plays with the
keyboard, the mouse or a gamepad, in a window of any size or in full screen.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Gacha Dive developers <gachadive@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The .deb takes the face from Debian's font package (cmake/PackageStaging.cmake links it); the
# .tar.gz carries its own copy.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-rocknroll)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageStaging.cmake)
set(CPACK_GACHADIVE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_GACHADIVE_FONT_FILE ${GACHADIVE_FONT_FILE})
include(CPack)
