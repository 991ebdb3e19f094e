# Sample content server pictures: tools/art/content/<folder>/<name>.svg renders to
# ${ZIBBO_ASSET_DIR}/data/content/cdn/html5-common/<folder>/<name>.png, next to the sample
# documents (data/content/...), so a game with no content server set reads them through file:///
# URLs. These pictures are the content server's, not sprites: they carry texts (DejaVu Sans).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

file(GLOB_RECURSE ZIBBO_CONTENT_ART CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/content/*.svg)
set(ZIBBO_CONTENT_OUTPUTS)
foreach(src ${ZIBBO_CONTENT_ART})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tools/art/content ${src})
  string(REGEX REPLACE "\\.svg$" ".png" rel ${rel})
  set(out ${ZIBBO_ASSET_DIR}/data/content/cdn/html5-common/${rel})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --format=png --output=${out} ${src}
    DEPENDS ${src}
    COMMENT "Rendering content/${rel}"
    VERBATIM)
  list(APPEND ZIBBO_CONTENT_OUTPUTS ${out})
endforeach()

add_custom_target(zibbo_content_art DEPENDS ${ZIBBO_CONTENT_OUTPUTS})
add_dependencies(zibbo_assets zibbo_content_art)
