# Run by CPack on the staged files before it makes each package (CPACK_PRE_BUILD_SCRIPTS): the
# .deb links the face to Debian's font package instead of carrying a second copy, and the packages
# take their times from the last commit (SOURCE_DATE_EPOCH, unless set already), so that the same
# commit packaged in any folder, at any time, gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CPACK_GACHADIVE_SOURCE_DIR}
    OUTPUT_VARIABLE last_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed)
  if(git_failed OR last_commit_time STREQUAL "")
    message(FATAL_ERROR "Packages take their times from the last commit: package a git clone, "
                        "or set SOURCE_DATE_EPOCH.")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${last_commit_time})
endif()

set(staged_prefix ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(CPACK_GENERATOR STREQUAL "DEB")
  set(face_folder share/gachadive/fonts)
  set(face ${staged_prefix}/${face_folder}/RocknRollOne-Regular.ttf)
  file(RELATIVE_PATH face_link ${CPACK_PACKAGING_INSTALL_PREFIX}/${face_folder}
       ${CPACK_GACHADIVE_FONT_FILE})
  file(REMOVE ${face})
  file(CREATE_LINK ${face_link} ${face} SYMBOLIC)
endif()

# Staged files keep the times they were built or checked out at, which the .tar.gz would record.
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH}
                        ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${staged}
                COMMAND_ERROR_IS_FATAL ANY)
