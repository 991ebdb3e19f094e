# The program is a stack of layers, lowest first; each is one folder and one static library that
# links only the layer right below it (and so everything under that):
#
#   engine < core < services < screens < play < scenes < runner < app (the zibbo executable)
#
# A layer's include root is a folder in the build tree holding nothing but a link named after the
# layer to its sources. A library puts its own root on its interface, so a file of one layer finds
# "engine/...", "core/...", ... of the layers at or below it (their roots come with the libraries
# it links) and no header of a layer above: that include does not build. The repository root is
# on no library's include path. The tests `build.<layer>_cannot_include_higher` (and
# `build.engine_cannot_include_game`) prove each wall stands.
set(ZIBBO_LAYERS engine core services screens play scenes runner)
set(ZIBBO_GAME_LAYERS core services screens play scenes runner)

# The include root of `layer`, made on first use.
function(zibbo_layer_include_root layer out)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${layer})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

zibbo_layer_include_root(engine ZIBBO_ENGINE_INCLUDE_ROOT)

# One game layer: the library zibbo_<layer> of <layer>/*.cpp, on top of the library `below`.
function(zibbo_game_layer layer below)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
  add_library(zibbo_${layer} STATIC ${sources})
  zibbo_layer_include_root(${layer} root)
  target_include_directories(zibbo_${layer} PUBLIC ${root})
  target_link_libraries(zibbo_${layer} PUBLIC ${below})
  zibbo_target_warnings(zibbo_${layer})
endfunction()
