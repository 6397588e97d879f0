# Only platform/ may speak to SDL: the rest of the game calls the platform's operations.
file(GLOB_RECURSE layered_sources
  ${CMAKE_SOURCE_DIR}/app/* ${CMAKE_SOURCE_DIR}/scene/* ${CMAKE_SOURCE_DIR}/input/*
  ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/tools/*)
foreach(source IN LISTS layered_sources)
  file(STRINGS ${source} sdl_includes REGEX "#[ \t]*include[ \t]*[<\"](SDL2/)?SDL")
  if(sdl_includes)
    message(FATAL_ERROR "${source} includes SDL; only platform/ may: ${sdl_includes}")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layered_sources})
