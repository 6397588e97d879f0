# A package build gives the same bytes from any folder: the source and build folders are mapped
# out of the debug information (the build ID hashes it, and stays in the stripped binary) and out
# of __FILE__. Developer builds keep the real paths, for the debugger.
if(GACHADIVE_PACKAGE)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()
