# Run as a test: cmake -DCXX=<compiler> -DROOT=<engine include root> -DWORK=<folder> -P this.
# An engine-only header must compile with the engine's include root alone, and neither a game
# header nor a test fake may be found there.
foreach(var CXX ROOT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_engine_boundary: ${var} is not set")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})

function(zibbo_probe name header result)
  file(WRITE ${WORK}/${name}.cpp "#include \"${header}\"\nint main() { return 0; }\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} ${WORK}/${name}.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${result}_text "${out}${err}" PARENT_SCOPE)
endfunction()

zibbo_probe(engine_header "engine/core/Coroutine.h" engine_rc)
if(NOT engine_rc EQUAL 0)
  message(FATAL_ERROR "An engine header does not compile from the engine include root:\n${engine_rc_text}")
endif()
zibbo_probe(game_header "play/PlayScene.h" game_rc)
if(game_rc EQUAL 0)
  message(FATAL_ERROR "An engine file can include play/PlayScene.h: the engine/game boundary is open")
endif()
if(NOT game_rc_text MATCHES "PlayScene.h")
  message(FATAL_ERROR "The game-header probe failed for another reason:\n${game_rc_text}")
endif()
file(WRITE ${WORK}/fake_header.cpp "#if __has_include(\"fakes/HttpClientFake.h\")\n#error a fake is reachable\n#endif\n")
execute_process(COMMAND ${CXX} -std=c++20 -E -I${ROOT} ${WORK}/fake_header.cpp
  RESULT_VARIABLE fake_rc OUTPUT_QUIET ERROR_VARIABLE fake_text)
if(NOT fake_rc EQUAL 0)
  message(FATAL_ERROR "An engine file can include a test fake (fakes/HttpClientFake.h):\n${fake_text}")
endif()
message(STATUS "engine include root holds the engine only")
