# The simulation version: one name for everything that can change how a round plays out in
# floating point, so that a round record is only ever replayed by a build that computes it the
# same way. It is made from the compiler and its version, the target, the C library, the build
# type's flags and our own build options, Box2D (its version, library and headers), and a digest
# of the game's simulation sources and data, taken broadly: the engine's core, maths, physics and
# animation, the play, scene and core folders of the game, the replay of a record, the animation
# data the fox and the cloth move by, the sprite manifest (the pieces' colliders) and these build
# files. Paths of this machine never enter it, only file names relative to the source tree and
# contents, so two checkouts of the same tree built alike share a version.
#
# zibbo_simulation_version(TARGET) generates zibbo_simulation_version.h (ZIBBO_SIMULATION_VERSION,
# "zibbo-<platform>-<16 hex digits>") into the build tree before TARGET compiles, again whenever
# an input changes.
set(ZIBBO_SIMULATION_FOLDERS engine/core engine/math engine/physics engine/anim play scenes core data/anim)
set(ZIBBO_SIMULATION_FILES runner/VerifyRound.h runner/VerifyRound.cpp data/art/sprites.json
  CMakeLists.txt cmake/Warnings.cmake cmake/Web.cmake cmake/SimulationVersion.cmake cmake/SimulationVersionDigest.cmake)

function(zibbo_simulation_version target)
  set(gen ${PROJECT_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${gen})
  list(TRANSFORM ZIBBO_SIMULATION_FOLDERS APPEND /* OUTPUT_VARIABLE globs)
  list(TRANSFORM globs PREPEND ${PROJECT_SOURCE_DIR}/)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${globs})
  list(APPEND sources ${ZIBBO_SIMULATION_FILES})
  list(SORT sources)

  # Box2D as built: the library file and the headers our code compiles its inline maths from.
  set(external "")
  get_target_property(box2d_type box2d::box2d TYPE)
  if(box2d_type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(box2d_libs box2d::box2d INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(box2d_libs box2d::box2d LOCATION)
  endif()
  foreach(file IN LISTS box2d_libs)
    if(EXISTS "${file}")
      get_filename_component(file "${file}" REALPATH)
      list(APPEND external "${file}")
    endif()
  endforeach()
  get_target_property(box2d_includes box2d::box2d INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS box2d_includes)
    file(GLOB headers "${dir}/box2d/*.h")
    list(SORT headers)
    list(APPEND external ${headers})
  endforeach()

  if(CMAKE_SYSTEM_NAME STREQUAL "Emscripten")
    set(platform web-wasm32)
    set(libc "emscripten ${EMSCRIPTEN_VERSION}")
  else()
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" platform)
    execute_process(COMMAND getconf GNU_LIBC_VERSION OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE triple
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)

  set(build "platform ${platform}\n")
  string(APPEND build "c++ ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_CXX_STANDARD}\n")
  string(APPEND build "c ${CMAKE_C_COMPILER_ID} ${CMAKE_C_COMPILER_VERSION}\n")
  string(APPEND build "target ${triple} ${CMAKE_CXX_COMPILER_TARGET} ${CMAKE_SYSTEM_PROCESSOR}\n")
  string(APPEND build "libc ${libc}\n")
  string(APPEND build "box2d ${box2d_VERSION}\n")
  string(APPEND build "options sanitize=${ZIBBO_SANITIZE} fuzz=${ZIBBO_FUZZ} log=${ZIBBO_ENABLE_LOG}\n")
  string(APPEND build "flags ${CMAKE_CXX_FLAGS}\n")
  # The build type's own flags, chosen when the build runs (one file per configuration).
  if(CMAKE_CONFIGURATION_TYPES)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(configs ${CMAKE_BUILD_TYPE})
  endif()
  foreach(config IN LISTS configs)
    string(TOUPPER "${config}" upper)
    string(APPEND build "$<$<CONFIG:${config}>:build type ${config} ${CMAKE_CXX_FLAGS_${upper}}\n>")
  endforeach()
  foreach(file IN LISTS sources)
    string(APPEND build "source ${file}\n")
  endforeach()
  foreach(file IN LISTS external)
    string(APPEND build "external ${file}\n")
  endforeach()
  set(inputs ${gen}/simulation-inputs-$<CONFIG>.txt)
  file(GENERATE OUTPUT ${inputs} CONTENT "${build}")

  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  set(header ${gen}/zibbo_simulation_version.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DINPUTS=${inputs} -DPLATFORM=${platform}
            -DOUT=${header} -P ${PROJECT_SOURCE_DIR}/cmake/SimulationVersionDigest.cmake
    DEPENDS ${sources} ${external} ${inputs} ${PROJECT_SOURCE_DIR}/cmake/SimulationVersionDigest.cmake
    COMMENT "Deriving the simulation version" VERBATIM)
  add_custom_target(zibbo_simulation_version DEPENDS ${header})
  add_dependencies(${target} zibbo_simulation_version)
  target_include_directories(${target} PRIVATE ${gen})
endfunction()
