# The Windows game as a player gets it: a zip of one folder, gachadive.exe with its files beside it
# (Graph/, img/, music/, sfx/, fonts/), README.txt, LICENSE.txt and licences/, the notices of the
# parts linked into the exe. Built as build-windows/gachadive-VERSION-windows.zip; the same commit
# gives the same zip and exe, their times the last commit's (tools/windows/at-last-commit-time).
set_target_properties(gachadive PROPERTIES WIN32_EXECUTABLE ON)  # no console window behind it
target_link_options(gachadive PRIVATE -s)  # a player has no use for the debugging symbols

set(windows_tools ${CMAKE_SOURCE_DIR}/tools/windows)
# The linker stamps the exe with SOURCE_DATE_EPOCH; a new commit links it again with that one's time.
set_property(TARGET gachadive PROPERTY RULE_LAUNCH_LINK ${windows_tools}/at-last-commit-time)
execute_process(COMMAND git rev-parse --path-format=absolute --git-path logs/HEAD
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE commit_log
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(commit_log AND EXISTS ${commit_log})
  set_property(TARGET gachadive APPEND PROPERTY LINK_DEPENDS ${commit_log})
else()
  set(commit_log)
endif()

# The icon Explorer shows for the exe, which SDL also gives the window.
set(windows_dist ${CMAKE_BINARY_DIR}/dist)
add_custom_command(
  OUTPUT ${windows_dist}/gachadive.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_dist}
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ${windows_dist}/gachadive-256.png
          ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
  COMMAND ${IMAGEMAGICK_CONVERT} ${windows_dist}/gachadive-256.png
          -define icon:auto-resize=256,64,48,32,16 ${windows_dist}/gachadive.ico
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
  COMMENT "Drawing the Windows icon")

# The names Explorer's details, Task Manager and the volume mixer show, and the copyright, from
# LICENSE's copyright line.
set(windows_product "Gacha Dive")
set(windows_file_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE windows_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT windows_copyright MATCHES "^Copyright \\(c\\) [0-9, -]+ (.+)$")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEARS HOLDER' for the exe's details")
endif()
set(windows_company ${CMAKE_MATCH_1})
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/gachadive.exe.manifest.in
               ${windows_dist}/gachadive.exe.manifest @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/gachadive.rc.in ${windows_dist}/gachadive.rc @ONLY)
set_source_files_properties(${windows_dist}/gachadive.rc PROPERTIES
  OBJECT_DEPENDS "${windows_dist}/gachadive.ico;${windows_dist}/gachadive.exe.manifest")
target_sources(gachadive PRIVATE ${windows_dist}/gachadive.rc)

# The README a player reads in Notepad: the version in it, Windows line ends.
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt.in ${windows_dist}/README.txt @ONLY
               NEWLINE_STYLE CRLF)

# The licence notices of the linked parts come from the copyright files of the library stack's
# Debian sources (tools/build-windows names their folder) and of the installed Debian packages.
if(NOT IS_DIRECTORY "${GACHADIVE_LIBRARY_SOURCES}")
  message(FATAL_ERROR "GACHADIVE_LIBRARY_SOURCES must name the library stack's sources "
                      "(tools/library-sources prints it): build with tools/build-windows")
endif()
set(notices ${windows_dist}/notices)
file(GLOB library_copyrights ${GACHADIVE_LIBRARY_SOURCES}/*/debian/copyright)
add_custom_command(
  OUTPUT ${notices}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${notices}
  COMMAND ${windows_tools}/licence-notices ${GACHADIVE_LIBRARY_SOURCES} ${notices}
  COMMAND ${CMAKE_COMMAND} -E touch ${notices}.stamp
  DEPENDS ${windows_tools}/licence-notices ${windows_tools}/copyright-notice ${library_copyrights}
          /usr/share/doc/fonts-rocknroll/copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright
          /usr/share/doc/gcc-mingw-w64-base/copyright /usr/share/doc/libstb-dev/copyright
  COMMENT "Gathering the licence notices")

set(windows_package gachadive-${PROJECT_VERSION}-windows)
set(windows_staging ${CMAKE_BINARY_DIR}/package)
set(windows_folder ${windows_staging}/${windows_package})
set(windows_zip ${CMAKE_BINARY_DIR}/${windows_package}.zip)
set(copy_data_folders)
foreach(folder Graph img music sfx fonts)
  list(APPEND copy_data_folders
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/${folder} ${windows_folder}/${folder})
endforeach()
add_custom_command(
  OUTPUT ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_staging}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:gachadive> ${windows_dist}/README.txt
          ${windows_folder}/
  ${copy_data_folders}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${windows_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${notices} ${windows_folder}
  COMMAND ${windows_tools}/at-last-commit-time
          ${windows_tools}/pack-zip ${windows_staging} ${windows_package} ${windows_zip}
  DEPENDS gachadive gachadive_assets gachadive_font $<TARGET_FILE:gachadive>
          ${windows_dist}/README.txt ${CMAKE_SOURCE_DIR}/LICENSE ${notices}.stamp
          ${windows_tools}/pack-zip ${commit_log}
  COMMENT "Packing ${windows_package}.zip")
add_custom_target(gachadive_windows_zip ALL DEPENDS ${windows_zip})
