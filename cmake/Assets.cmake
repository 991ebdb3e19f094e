# Generated assets live in the build tree only: <build>/assets/{art,sound,data}.
# The game looks for them next to its executable (see engine/platform/Paths).
set(ZIBBO_ASSET_DIR ${PROJECT_BINARY_DIR}/assets)
add_custom_target(zibbo_assets ALL)

# Text data (texts, animation data, sample content) is copied as it is.
file(GLOB_RECURSE ZIBBO_DATA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set(ZIBBO_DATA_OUTPUTS)
foreach(src ${ZIBBO_DATA_FILES})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/data ${src})
  set(out ${ZIBBO_ASSET_DIR}/data/${rel})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
    DEPENDS ${src} VERBATIM)
  list(APPEND ZIBBO_DATA_OUTPUTS ${out})
endforeach()
add_custom_target(zibbo_data DEPENDS ${ZIBBO_DATA_OUTPUTS})
add_dependencies(zibbo_assets zibbo_data)

# Pictures rendered from SVG sources, and sounds rendered from generator scripts.
include(ArtAssets OPTIONAL)
include(SoundAssets OPTIONAL)
include(ContentAssets OPTIONAL)
