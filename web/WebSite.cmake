# The browser build's program and its site: the page, the manifest, the service worker, the icons,
# the program with its packed files (designer data and the fonts, cut to the letters the atlas
# bakes).

set(LUMORA_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVu Sans is installed")
set(LUMORA_PACK_DIR ${CMAKE_BINARY_DIR}/pack)
# The letters the font atlas bakes (interface/FontAtlas.cpp): ASCII, Latin-1 and a few marks.
set(LUMORA_FONT_LETTERS
    "U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+2122,U+2190-2193,U+2605,U+2665,U+266A,U+2713")
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(LUMORA_FONT_FILES)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(out ${LUMORA_PACK_DIR}/fonts/${font}.ttf)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_PACK_DIR}/fonts
    # The font's FontForge time stamp table has nothing to cut and says so; the rest is quiet.
    COMMAND ${PYFTSUBSET} ${LUMORA_FONT_SOURCE_DIR}/${font}.ttf --unicodes=${LUMORA_FONT_LETTERS}
            --layout-features=kern --legacy-kern --no-hinting --drop-tables+=FFTM --output-file=${out}
    DEPENDS ${LUMORA_FONT_SOURCE_DIR}/${font}.ttf
    COMMENT "Cutting ${font} to the letters of the interface"
    VERBATIM)
  list(APPEND LUMORA_FONT_FILES ${out})
endforeach()
add_custom_target(lumora_web_fonts DEPENDS ${LUMORA_FONT_FILES})
add_dependencies(lumora lumora_web_fonts)

file(GLOB LUMORA_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.json)
set_property(TARGET lumora APPEND PROPERTY LINK_DEPENDS ${LUMORA_DATA_FILES} ${LUMORA_FONT_FILES}
                                             ${CMAKE_SOURCE_DIR}/web/WebPage.js ${CMAKE_SOURCE_DIR}/web/WebCapture.js)
target_link_options(lumora PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lopenal -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/WebPage.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/WebCapture.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${LUMORA_PACK_DIR}/fonts@/fonts")

# The site: build-web/site/ with index.html at its root.
set(LUMORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(GLOB LUMORA_SITE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
find_program(NODE node REQUIRED)
add_custom_command(
  OUTPUT ${LUMORA_SITE_DIR}/index.html ${LUMORA_SITE_DIR}/sw.js
  COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/web/tools/make-site.mjs ${CMAKE_SOURCE_DIR}/web/site $<TARGET_FILE_DIR:lumora>
          ${LUMORA_SITE_DIR}
  DEPENDS lumora ${LUMORA_SITE_SOURCES} ${CMAKE_SOURCE_DIR}/web/tools/make-site.mjs
          ${CMAKE_SOURCE_DIR}/web/tools/make-icon.mjs
  COMMENT "Putting the site together"
  VERBATIM)
add_custom_target(lumora_site ALL DEPENDS ${LUMORA_SITE_DIR}/index.html)
