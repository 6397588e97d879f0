# The web build: the game as gachadive.js and .wasm with our own page (index.html), its files
# packed in two parts: gachadive.data, what the title needs (its picture and music, the face and
# the sound effects), which the page waits for, and gachadive-later.data, the later scenes' files,
# which come while the title plays; the page's manifest, icons and service worker (installed, the
# page plays offline), and the scripted runner as gachadive-replay.js, run by node.
# Only the page's copy of the files differs from the desktop's: the music and the effects are Ogg
# Vorbis instead of WAV, the pictures are recompressed losslessly by optipng (the same pixels in
# fewer bytes), and the font keeps only the glyphs the game draws, so the page loads about a tenth
# of the bytes. Emscripten's link step needs Debian's JavaScript modules (acorn) on NODE_PATH.
set(link_environment "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
set(page_data ${CMAKE_BINARY_DIR}/page-data)
find_program(PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_file(FILE_PACKAGER file_packager.py PATHS ${EMSCRIPTEN_ROOT_PATH}/tools /usr/share/emscripten/tools
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

find_program(OPTIPNG optipng REQUIRED)
set(title_files)  # file@place pairs the packer takes, for the title's part and the later one
set(later_files)
set(page_inputs)

# The music and the effects, encoded by sox at a quality that keeps the loops clean; the title's
# music and every effect (the title plays one) come with the title.
foreach(file IN LISTS gachadive_built_assets)
  file(RELATIVE_PATH name ${CMAKE_BINARY_DIR} ${file})
  if(name MATCHES "^(music|sfx)/(.*)\\.wav$")
    set(ogg_name ${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.ogg)
    set(ogg ${page_data}/${ogg_name})
    get_filename_component(ogg_folder ${ogg} DIRECTORY)
    add_custom_command(OUTPUT ${ogg}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ogg_folder}
      COMMAND ${SOX} ${file} -C 4 ${ogg}
      DEPENDS ${file}
      COMMENT "Encoding ${ogg_name} for the page")
    set(packed ${ogg}@/${ogg_name})
    list(APPEND page_inputs ${ogg})
    if(name MATCHES "^sfx/" OR name STREQUAL "music/title.wav")
      list(APPEND title_files ${packed})
    else()
      list(APPEND later_files ${packed})
    endif()
  endif()
endforeach()

# The shipped face cut down to the characters the game's texts use.
set(font_subset ${page_data}/fonts/RocknRollOne-Regular.ttf)
file(GLOB text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.cpp ${CMAKE_SOURCE_DIR}/scenes/*.h)
set(text_sources ${text_sources} ${CMAKE_SOURCE_DIR}/platform/text/Text.cpp)
add_custom_command(OUTPUT ${font_subset}
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/web/subset-font ${GACHADIVE_FONT_FILE} ${font_subset}
          ${text_sources}
  DEPENDS ${GACHADIVE_FONT_FILE} ${CMAKE_SOURCE_DIR}/tools/web/subset-font ${text_sources}
  COMMENT "Cutting the font down to the game's characters for the page")
list(APPEND title_files ${font_subset}@/fonts/RocknRollOne-Regular.ttf)
list(APPEND page_inputs ${font_subset})

# The pictures: PNGs recompressed by optipng, which keeps every pixel, its colour type and bit
# depth (tools/test-web compares the pixels); the few BMPs as the desktop has them. The pictures
# the title shows (its own and the pause sign) come with the title.
foreach(file IN LISTS gachadive_built_assets)
  file(RELATIVE_PATH name ${CMAKE_BINARY_DIR} ${file})
  if(name MATCHES "^(music|sfx)/")
    continue()
  endif()
  set(page_file ${file})
  if(name MATCHES "\\.png$")
    set(page_file ${page_data}/${name})
    get_filename_component(page_folder ${page_file} DIRECTORY)
    add_custom_command(OUTPUT ${page_file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${page_folder}
      COMMAND ${OPTIPNG} -quiet -o2 -nc -nb -np -strip all -clobber -out ${page_file} ${file}
      DEPENDS ${file}
      COMMENT "Recompressing ${name} for the page")
  endif()
  # The packer takes '@' for the split between a file and its place; '@@' is one in a name.
  string(REPLACE "@" "@@" packed_file ${page_file})
  string(REPLACE "@" "@@" packed_name ${name})
  list(APPEND page_inputs ${page_file})
  if(name STREQUAL "Graph/title.png" OR name STREQUAL "Graph/pause.png")
    list(APPEND title_files ${packed_file}@/${packed_name})
  else()
    list(APPEND later_files ${packed_file}@/${packed_name})
  endif()
endforeach()

# The title's part is loaded before the game starts, through the packer's own script; of the later
# part the page needs only the list of where each file lies (gachadive-later-data.js.metadata),
# which the build writes into the page.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/gachadive.data ${CMAKE_BINARY_DIR}/gachadive-data.js
  COMMAND ${PYTHON3} ${FILE_PACKAGER} gachadive.data --preload ${title_files}
          --js-output=gachadive-data.js
  DEPENDS ${page_inputs}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing the title's data")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/gachadive-later.data
          ${CMAKE_BINARY_DIR}/gachadive-later-data.js.metadata
  COMMAND ${PYTHON3} ${FILE_PACKAGER} gachadive-later.data --preload ${later_files}
          --js-output=gachadive-later-data.js --separate-metadata
  DEPENDS ${page_inputs}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing the later scenes' data")

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/gachadive.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/dist/gachadive.png ${CMAKE_BINARY_DIR}/gachadive.png
  DEPENDS ${CMAKE_BINARY_DIR}/dist/gachadive.png)

# Installing the page: its manifest, and the game's icon at the sizes home screens and app
# windows take.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/tools/web/gachadive.webmanifest
  ${CMAKE_BINARY_DIR}/gachadive.webmanifest COPYONLY)
set(page_icons)
foreach(size 192 512)
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon/gachadive.svg
    COMMENT "Drawing the page's ${size} px icon")
  list(APPEND page_icons ${icon})
endforeach()

# The page and its service worker, written once everything they name is built
# (cmake/WebPageFiles.cmake): the page checks the sizes of its downloads, the worker keeps the
# files under the build's name.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/service-worker.js
          ${CMAKE_BINARY_DIR}/page-files.txt
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tools/web -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebPageFiles.cmake
  DEPENDS gachadive ${CMAKE_BINARY_DIR}/gachadive.data ${CMAKE_BINARY_DIR}/gachadive-data.js
          ${CMAKE_BINARY_DIR}/gachadive-later.data ${CMAKE_BINARY_DIR}/gachadive-later-data.js.metadata
          ${CMAKE_BINARY_DIR}/gachadive.png ${page_icons} ${CMAKE_BINARY_DIR}/gachadive.webmanifest
          ${CMAKE_SOURCE_DIR}/tools/web/index.html ${CMAKE_SOURCE_DIR}/tools/web/service-worker.js
          ${CMAKE_SOURCE_DIR}/cmake/WebPageFiles.cmake
  COMMENT "Writing the page and its service worker")
add_custom_target(gachadive_page ALL
  DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/service-worker.js)
add_dependencies(gachadive_page gachadive_assets gachadive_dist)

# SDL's audio resumes the page's audio context after a key or click and calls back through
# dynCall. A response file carries the names: CMake and Ninja would mangle their '$'.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.rsp
  "'-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]'\n")
target_link_options(gachadive PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  @${CMAKE_BINARY_DIR}/web-library-functions.rsp)
set_property(TARGET gachadive PROPERTY RULE_LAUNCH_LINK "${link_environment}")

# The scripted runner reads scripts and game files and writes traces and shots in the real file
# system, from the folder node is started in. Node has no Web Audio: a silent one stands in
# (tools/web/node-silent-audio.js), as SDL's dummy driver does on the desktop. The code is compiled
# as it is read: this emscripten would fetch it, and node's fetch takes no file paths.
function(gachadive_run_in_node target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sWASM_ASYNC_COMPILATION=0
    --pre-js ${CMAKE_SOURCE_DIR}/tools/web/node-silent-audio.js
    @${CMAKE_BINARY_DIR}/web-library-functions.rsp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/web/node-silent-audio.js)
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK "${link_environment}")
endfunction()
