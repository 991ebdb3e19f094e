# The engine sees only itself. Its include root is a folder in the build tree that holds nothing
# but a link named `engine` to the engine sources, so an engine file that includes a game header
# ("play/PlayScene.h", "core/Config.h", ...) does not build. The game targets add the repository
# root themselves. The test `build.engine_cannot_include_game` proves the wall stands.
set(ZIBBO_ENGINE_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/engine-include)
file(MAKE_DIRECTORY ${ZIBBO_ENGINE_INCLUDE_ROOT})
if(NOT IS_SYMLINK ${ZIBBO_ENGINE_INCLUDE_ROOT}/engine)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/engine ${ZIBBO_ENGINE_INCLUDE_ROOT}/engine SYMBOLIC)
endif()
