# Run as a script (cmake -P) once the web game is linked and its data packed: writes the page
# (index.html) and its service worker into BUILD_DIR from their sources in SOURCE_DIR, with the
# sizes the page checks its downloads against and the build's name, a hash of every file the
# worker keeps, so that each build's worker keeps a copy of its own; and page-files.txt, the
# page's files alone, one a line, which tools/publish-web copies. The later scenes' data is
# unpacked by the page itself: the page holds where each of its files lies.
set(kept_files gachadive.js gachadive.wasm gachadive-data.js gachadive.data gachadive-later.data
    gachadive.png icon-192.png icon-512.png gachadive.webmanifest)
file(SIZE ${BUILD_DIR}/gachadive.wasm PAGE_WASM_SIZE)
file(SIZE ${BUILD_DIR}/gachadive.data PAGE_DATA_SIZE)
file(SIZE ${BUILD_DIR}/gachadive-later.data PAGE_LATER_DATA_SIZE)
file(READ ${BUILD_DIR}/gachadive-later-data.js.metadata later_metadata)
string(JSON PAGE_LATER_FILES GET ${later_metadata} files)
configure_file(${SOURCE_DIR}/index.html ${BUILD_DIR}/index.html @ONLY)

set(hashes)
foreach(file index.html ${kept_files})
  file(SHA256 ${BUILD_DIR}/${file} hash)
  string(APPEND hashes "${hash} ${file}\n")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING ${build_hash} 0 16 PAGE_BUILD)
# The folder's own address too: the start a home-screen icon opens.
set(PAGE_KEPT_FILES "'./', 'index.html'")
foreach(file ${kept_files})
  string(APPEND PAGE_KEPT_FILES ", '${file}'")
endforeach()
configure_file(${SOURCE_DIR}/service-worker.js ${BUILD_DIR}/service-worker.js @ONLY)
list(JOIN kept_files "\n" page_files)
file(WRITE ${BUILD_DIR}/page-files.txt "index.html\nservice-worker.js\n${page_files}\n")
# Written, changed or not: the build sees them as up to date.
file(TOUCH_NOCREATE ${BUILD_DIR}/index.html ${BUILD_DIR}/service-worker.js)
