# The Windows game as a player gets it: a zip of one folder, gachadive.exe with its files beside it
# (Graph/, img/, music/, sfx/, fonts/), README.txt and the licences. Built as
# build-windows/gachadive-VERSION-windows.zip.
set_target_properties(gachadive PROPERTIES WIN32_EXECUTABLE ON)  # no console window behind it
target_link_options(gachadive PRIVATE -s)  # a player has no use for the debugging symbols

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
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/gachadive.rc.in ${windows_dist}/gachadive.rc @ONLY)
set_source_files_properties(${windows_dist}/gachadive.rc PROPERTIES
  OBJECT_DEPENDS ${windows_dist}/gachadive.ico)
target_sources(gachadive PRIVATE ${windows_dist}/gachadive.rc)

# The RocknRoll One face goes out with its licence, the SIL Open Font License, from its package.
find_file(GACHADIVE_FONT_LICENCE copyright PATHS /usr/share/doc/fonts-rocknroll NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT GACHADIVE_FONT_LICENCE)
  message(FATAL_ERROR "The RocknRoll One licence is missing: install the Debian package fonts-rocknroll")
endif()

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
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_staging} ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:gachadive> ${windows_folder}/
  ${copy_data_folders}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/windows/README.txt ${windows_folder}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${windows_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${GACHADIVE_FONT_LICENCE}
          ${windows_folder}/fonts/RocknRollOne-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${windows_staging}
          ${CMAKE_COMMAND} -E tar cf ${windows_zip} --format=zip ${windows_package}
  DEPENDS gachadive gachadive_assets gachadive_font $<TARGET_FILE:gachadive>
          ${CMAKE_SOURCE_DIR}/dist/windows/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${windows_package}.zip")
add_custom_target(gachadive_windows_zip ALL DEPENDS ${windows_zip})
