# Run by CPack on the staged Debian package, to lay it out as Debian's policy asks of a game:
# - the program goes to /usr/games. It still finds its data at ../share/lumora, as from /usr/bin.
# - the fonts become relative links to the system's DejaVu (the package depends on
#   fonts-dejavu-core, as the distribution wants one copy of a font), and their licence, which
#   that package carries, goes.
# The archive keeps the plain layout of `cmake --install`, with its own copy of the fonts.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${root}/bin/lumora")
  message(FATAL_ERROR "the program is not staged at ${root}/bin/lumora")
endif()
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/lumora" "${root}/games/lumora")
file(GLOB left "${root}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/bin")
endif()

set(fonts "${root}/${CPACK_LUMORA_FONTS_DESTINATION}")
file(GLOB staged "${fonts}/*.ttf")
if(NOT staged)
  message(FATAL_ERROR "no fonts staged in ${fonts}")
endif()
foreach(font ${staged})
  get_filename_component(name ${font} NAME)
  file(REMOVE ${font})
  file(CREATE_LINK "${CPACK_LUMORA_FONT_LINK_BASE}/${name}" "${font}" SYMBOLIC)
endforeach()
file(REMOVE "${fonts}/DejaVu-LICENSE")
