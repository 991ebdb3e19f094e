# Pictures: every tools/art/<group>/<name>.svg renders to ${ZIBBO_ASSET_DIR}/art/<name>.png.
# Each SVG states its own PNG size in its width/height attributes (twice the reference
# resolution for world and UI art, less for the smooth sky), so one rule fits all files.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

file(GLOB_RECURSE ZIBBO_ART_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/*.svg)
list(FILTER ZIBBO_ART_SOURCES EXCLUDE REGEX "/tools/art/(preview|content|icon)/") # icon: the page's (Web.cmake)

set(ZIBBO_ART_OUTPUTS)
set(zibbo_art_names)
foreach(src ${ZIBBO_ART_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(name IN_LIST zibbo_art_names)
    message(FATAL_ERROR "Two art sources render to ${name}.png; sprite names must be unique")
  endif()
  list(APPEND zibbo_art_names ${name})
  set(out ${ZIBBO_ASSET_DIR}/art/${name}.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIBBO_ASSET_DIR}/art
    COMMAND ${RSVG_CONVERT} --format=png --output=${out} ${src}
    DEPENDS ${src}
    COMMENT "Rendering art/${name}.png"
    VERBATIM)
  list(APPEND ZIBBO_ART_OUTPUTS ${out})
endforeach()

add_custom_target(zibbo_art DEPENDS ${ZIBBO_ART_OUTPUTS})
add_dependencies(zibbo_assets zibbo_art)
