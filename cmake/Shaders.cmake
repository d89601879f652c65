# The game's shaders live in .glsl files beside the code that draws with them. The build embeds
# them in a generated header, so the program needs no files at run time on any platform, and
# `ctest` checks every one with glslangValidator for both the desktop's GLSL 330 and the browser's
# GLSL ES 300.

set(LUMORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# lumora_embed_shaders(<target> NAMESPACE <ns> HEADER <path> SOURCES <files...> [ICONS <table>])
# Makes the custom target <target> that writes <path> (under the generated include folder) from
# the sources; add it as a dependency of whatever includes the header.
function(lumora_embed_shaders target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER;ICONS" "SOURCES" ${ARGN})
  set(out ${LUMORA_GENERATED_DIR}/${ARG_HEADER})
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  string(JOIN "|" joined ${sources})
  set(depends ${sources} ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake)
  set(icons "")
  if(ARG_ICONS)
    set(icons ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ICONS})
    list(APPEND depends ${icons} ${CMAKE_SOURCE_DIR}/cmake/IconTable.cmake)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} -DNAMESPACE=${ARG_NAMESPACE} -DSOURCES=${joined} -DICONS=${icons} -P
            ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake
    DEPENDS ${depends}
    COMMENT "Embedding the shaders of ${ARG_HEADER}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${out})
endfunction()

# lumora_add_shader_test(<test name> <folders...>)
# The ctest test that checks every Name.vert.glsl and Name.frag.glsl in the folders with
# glslangValidator, once behind each version line in render/shaders. A shader the program builds
# with names defined in front says so in lines "// variant: NAME NAME" (one a build), and one
# that uses the icon numbers names the table in a line "// icon numbers: <file beside it>".
function(lumora_add_shader_test name)
  find_program(GLSLANG_VALIDATOR glslangValidator)
  if(NOT GLSLANG_VALIDATOR)
    message(FATAL_ERROR "glslangValidator is missing (Debian package glslang-tools): run tools/install-deps.sh")
  endif()
  set(folders)
  foreach(folder IN LISTS ARGN)
    list(APPEND folders ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
  string(JOIN "|" joined ${folders})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DVALIDATOR=${GLSLANG_VALIDATOR} -DFOLDERS=${joined}
                   -DHEADERS=${CMAKE_SOURCE_DIR}/render/shaders -DWORK=${CMAKE_CURRENT_BINARY_DIR}/shader-check -P
                   ${CMAKE_SOURCE_DIR}/cmake/CheckShaders.cmake)
endfunction()
