# Run as a test: cmake -DCXX=<compiler> -DROOT=<test include root> -DWORK=<folder> -P this.
# The shared test helpers and the fakes are found as "support/..." and "fakes/..." from the tests'
# include root, and a header that lives in a test folder named like an engine one (tests/engine/...)
# is not.
foreach(var CXX ROOT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_test_include_root: ${var} is not set")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})

function(zibbo_probe name header result)
  file(WRITE ${WORK}/${name}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -E -I${ROOT} ${WORK}/${name}.cpp
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${result}_text "${err}" PARENT_SCOPE)
endfunction()

zibbo_probe(support_header "support/Hex.h" support_rc)
if(NOT support_rc EQUAL 0)
  message(FATAL_ERROR "The shared test helpers are not found from the test include root:\n${support_rc_text}")
endif()
# The fakes include engine headers, which this root does not hold: only their finding is probed.
file(WRITE ${WORK}/fake_found.cpp "#if !__has_include(\"fakes/HttpClientFake.h\")\n#error no fakes\n#endif\n")
execute_process(COMMAND ${CXX} -std=c++20 -E -I${ROOT} ${WORK}/fake_found.cpp
  RESULT_VARIABLE fake_rc OUTPUT_QUIET ERROR_VARIABLE fake_text)
if(NOT fake_rc EQUAL 0)
  message(FATAL_ERROR "The fakes are not found from the test include root:\n${fake_text}")
endif()
zibbo_probe(engine_named "engine/physics/PhysicsFixture.h" engine_rc)
if(engine_rc EQUAL 0)
  message(FATAL_ERROR "A test fixture resolves as engine/physics/PhysicsFixture.h: test headers pass for engine ones")
endif()
if(NOT engine_rc_text MATCHES "PhysicsFixture.h")
  message(FATAL_ERROR "The probe failed for another reason:\n${engine_rc_text}")
endif()
message(STATUS "the test include root holds the shared helpers and the fakes only")
